// The coding components' stream and file entry points, which work piece by piece: whatever the
// piece size, the output is, octet for octet, what the buffer entry points give; output files are
// whole or absent; progress and cancel.
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "AtomicFile.h"
#include "Base64.h"
#include "KXCryptoComp.h"

using namespace kx;

namespace {

std::string Content(TMemoryStream* s) {
    return std::string(reinterpret_cast<const char*>(s->GetMemory()), static_cast<size_t>(s->GetSize()));
}

std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return s;
}

// Base64 text of random bytes as a reader may meet it: broken into lines of random lengths with CR,
// LF, tabs and spaces, maybe "=" inside (a value, not padding), and a padding run followed by blanks.
std::string ScrambledText(std::mt19937& rng, size_t size) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    static const char blanks[] = "\r\n\t ";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += rng() % 9 == 0 ? blanks[rng() % 4] : alphabet[rng() % (rng() % 5 == 0 ? 65 : 64)];
    }
    text += std::string(rng() % 4, '=') + std::string(rng() % 3, '\n');
    return text;
}

class CodingStreaming : public ::testing::Test {
protected:
    CodingStreaming() : Owner(nullptr), Coder(&Owner) {}
    ~CodingStreaming() override {
        for (const auto& f : {In, Out}) std::filesystem::remove(f);
    }

    // The buffer path's result of one direction.
    std::string InMemory(const std::string& input, bool encoding) {
        std::string copy = input;
        if (encoding)
            Coder.Encode(copy.data(), static_cast<uint32_t>(copy.size()));
        else
            Coder.Decode(copy.data(), static_cast<uint32_t>(copy.size()));
        return Content(encoding ? Coder.GetEncodedData() : Coder.GetDecodedData());
    }

    std::string ThroughStream(const std::string& input, bool encoding) {
        const std::unique_ptr<TMemoryStream> in = StreamOf(input);
        TMemoryStream out;
        if (encoding)
            Coder.EncodeStream(in.get(), &out);
        else
            Coder.DecodeStream(in.get(), &out);
        return Content(&out);
    }

    vcl::TComponent Owner;
    TKX_Base64Coding Coder;
    std::string In = kxtest::TempPath("coding_in"), Out = kxtest::TempPath("coding_out");
};

}  // namespace

// Sizes around the groups of three and four and the piece boundaries, text with blanks, inner "="
// and padding anywhere: the stream, the file and the file-to-result paths all equal the buffer path.
TEST_F(CodingStreaming, Base64MatchesTheBufferPathAcrossGroupsLinesAndPieces) {
    std::mt19937 rng(7);
    for (const uint32_t chunk : {1u, 2u, 3u, 4u, 5u, 7u, 64u}) {
        Coder.SetStreamChunkSize(chunk);
        std::vector<size_t> sizes = {0, 1, 2, 3, 4, 5, chunk - 1, chunk, chunk + 1, 3 * chunk + 2, 4 * chunk + 3};
        for (int i = 0; i < 4; ++i) sizes.push_back(rng() % (6 * chunk + 10));
        for (const size_t size : sizes) {
            std::string bytes(size, '\0');
            for (char& b : bytes) b = static_cast<char>(rng());
            const std::string text = ScrambledText(rng, size);
            for (const auto& [input, encoding] : {std::pair{bytes, true}, std::pair{text, false}}) {
                SCOPED_TRACE(testing::Message() << "chunk " << chunk << ", size " << input.size()
                                                << (encoding ? ", encoding" : ", decoding"));
                const std::string expected = InMemory(input, encoding);
                EXPECT_EQ(ThroughStream(input, encoding), expected);
                kxtest::WriteFile(In, input);
                encoding ? Coder.EncodeFile(In, Out) : Coder.DecodeFile(In, Out);
                EXPECT_EQ(kxtest::ReadFile(Out), expected);
                EXPECT_EQ(Content(encoding ? Coder.GetEncodedData() : Coder.GetDecodedData()), expected);
                encoding ? Coder.EncodeFile(In) : Coder.DecodeFile(In);
                EXPECT_EQ(Content(encoding ? Coder.GetEncodedData() : Coder.GetDecodedData()), expected);
            }
        }
    }
}

TEST_F(CodingStreaming, AnInvalidCharacterInAnyPieceRaisesAsTheBufferPathDoes) {
    Coder.SetStreamChunkSize(3);
    for (const std::string text : {"QUJD\x80", "QU=J\x7f", "QUJDRA==\n!", "====\x80"}) {
        EXPECT_EQ(kxtest::ErrorText<ErrorBase64>([&] { ThroughStream(text, false); }),
                  kxtest::ErrorText<ErrorBase64>([&] { InMemory(text, false); }));
    }
}

// The result stream keeps results up to its size limit and is emptied above it; the file always
// holds the result.
TEST_F(CodingStreaming, TheResultStreamHoldsResultsUpToItsLimit) {
    Coder.SetStreamChunkSize(16);
    Coder.SetResultStreamMaxSize(40);
    for (const auto& [size, kept] : {std::pair{30, true}, std::pair{31, false}, std::pair{300, false}}) {
        SCOPED_TRACE(size);
        const std::string bytes(static_cast<size_t>(size), 'x');
        kxtest::WriteFile(In, bytes);
        Coder.EncodeFile(In, Out);
        const std::string expected = InMemory(bytes, true);
        EXPECT_EQ(kxtest::ReadFile(Out), expected);
        Coder.EncodeFile(In, Out);
        EXPECT_EQ(Content(Coder.GetEncodedData()), kept ? expected : "");
    }
}

TEST_F(CodingStreaming, ProgressCountsEveryPieceUpToTheTotal) {
    Coder.SetStreamChunkSize(64);
    kxtest::WriteFile(In, std::string(200, 'A'));
    std::vector<int64_t> done;
    Coder.SetOnProgress([&](vcl::TObject* sender, int64_t d, int64_t total, bool&) {
        EXPECT_EQ(sender, &Coder);
        EXPECT_EQ(total, 200);
        done.push_back(d);
    });
    Coder.DecodeFile(In, Out);
    EXPECT_EQ(done, (std::vector<int64_t>{64, 128, 192, 200}));
}

// Whatever stops an operation, an existing output file keeps its content, no temporary file is
// left beside it, and the result stream keeps what it held; input and output may be one file.
TEST_F(CodingStreaming, AFailedOrCancelledOperationLeavesTheTargetAsItWas) {
    const std::string text = std::string(1000, 'A') + "!", old = "the old target";
    Coder.SetStreamChunkSize(64);
    const std::string kept = InMemory("a2VwdA==", false);
    struct Case {
        const char* name;
        std::function<void()> arrange, undo;
    } cases[] = {
        {"cancel from the progress event",
         [&] { Coder.SetOnProgress([](vcl::TObject*, int64_t d, int64_t, bool& cancel) { cancel = d > 300; }); },
         [&] { Coder.SetOnProgress(nullptr); }},
        {"a disk that fills up", [] { vcl::TAtomicFileStream::SetWriteLimitForTesting(100); },
         [] { vcl::TAtomicFileStream::SetWriteLimitForTesting(-1); }},
        {"an invalid character at the end", [] {}, [] {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        kxtest::WriteFile(In, text);
        kxtest::WriteFile(Out, old);
        k.arrange();
        EXPECT_ANY_THROW(Coder.DecodeFile(In, Out));
        EXPECT_ANY_THROW(Coder.DecodeFile(In, In));
        k.undo();
        EXPECT_EQ(kxtest::ReadFile(Out), old);
        EXPECT_EQ(kxtest::ReadFile(In), text);
        EXPECT_EQ(kxtest::LeftoverTemps(Out), 0u);
        EXPECT_EQ(kxtest::LeftoverTemps(In), 0u);
        EXPECT_EQ(Content(Coder.GetDecodedData()), kept);
    }
    Coder.SetOnProgress([](vcl::TObject*, int64_t, int64_t, bool& cancel) { cancel = true; });
    std::filesystem::remove(Out);
    EXPECT_EQ(kxtest::ErrorText<vcl::EAbort>([&] { Coder.EncodeFile(In, Out); }), "Operation cancelled");
    EXPECT_FALSE(std::filesystem::exists(Out));
}
