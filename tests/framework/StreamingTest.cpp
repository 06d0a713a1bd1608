// The stream and file entry points, which work piece by piece: whatever the piece size, every
// cipher and mode gives, octet for octet and event for event, what the buffer entry points give;
// output files are whole or absent; progress, cancel and the size limits.
#include "TestRandom.h"
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "KXCryptoComp.h"
#include "KXUtils.h"

using namespace kx;

namespace {

const char* const CipherClasses[] = {
    "TKX_DESCryptography",  "TKX_RC2Cryptography",   "TKX_RC4Cryptography",
    "TKX_RC5Cryptography",  "TKX_BFCryptography",    "TKX_CASTCryptography",
    "TKX_IDEACryptography", "TKX_SaferCryptography", "TKX_SkipJackCryptography",
    "TKX_AESCryptography",
};
const TCipherMode Modes[] = {cmECB, cmCBC, cmCFB, cmOFB};

using kxtest::Bytes;

std::string Content(TMemoryStream* s) {
    return std::string(reinterpret_cast<const char*>(s->GetMemory()), static_cast<size_t>(s->GetSize()));
}

// Sizes around the block (of block bytes) and piece boundaries, and a few anywhere in between.
std::vector<size_t> SizesAround(uint32_t block, uint32_t chunk, std::mt19937& rng) {
    std::vector<size_t> sizes = {0, 1, block - 1, block, block + 1, chunk - 1, chunk, chunk + 1, 2 * chunk + 5, 3 * chunk + 8};
    for (int i = 0; i < 3; ++i) sizes.push_back(rng() % (4 * chunk));
    return sizes;
}

// Every block event as the handler saw it: offset, size and the bytes before and after.
struct EventLog {
    std::vector<std::string> lines;
    static void Detach(TKX_Cryptography* c) {
        c->SetOnBeforeEncryptBlock(nullptr);
        c->SetOnAfterEncryptBlock(nullptr);
        c->SetOnBeforeDecryptBlock(nullptr);
        c->SetOnAfterDecryptBlock(nullptr);
    }
    void Attach(TKX_Cryptography* c, bool encrypting) {
        auto record = [this](const char* tag) {
            return [this, tag](vcl::TObject*, void* block, uint64_t offset, uint32_t size) {
                lines.push_back(std::string(tag) + std::to_string(offset) + ":" + std::to_string(size) + ":" +
                                BytesToHexStr(block, static_cast<int32_t>(size)));
            };
        };
        if (encrypting) {
            c->SetOnBeforeEncryptBlock(record("b"));
            c->SetOnAfterEncryptBlock(record("a"));
        } else {
            c->SetOnBeforeDecryptBlock(record("b"));
            c->SetOnAfterDecryptBlock(record("a"));
        }
    }
};


class Streaming : public ::testing::Test {
protected:
    Streaming() : Owner(nullptr) {
        RegisterComponentClasses();
        Owner.SetName("Data1");
    }
    ~Streaming() override {
        for (const auto& f : {In, Out}) std::filesystem::remove(f);
    }

    std::unique_ptr<TKX_SymmCryptography> Make(const String& className) {
        std::unique_ptr<TKX_SymmCryptography> c(dynamic_cast<TKX_SymmCryptography*>(vcl::FindClass(className).Create(&Owner)));
        c->SetName("Cipher1");
        // DES takes three keys by default; the others take 16 bytes or their nearest limit.
        c->GenerateKeys(className == "TKX_DESCryptography" ? 24
                                                           : std::clamp<uint32_t>(16, c->GetKeyMinByteLen(),
                                                                                  c->GetKeyMaxByteLen()));
        return c;
    }

    vcl::TComponent Owner;
    std::string In = kxtest::TempPath("stream_in"), Out = kxtest::TempPath("stream_out");
};

}  // namespace

// The oracle of the piecewise paths is the buffer path of the same component: same result bytes,
// same block events with the same offsets, for files, streams, in place and not, both directions.
TEST_F(Streaming, EveryCipherAndModeMatchesTheBufferPathAcrossPieceBoundaries) {
    std::mt19937 rng(21);
    for (const char* cls : CipherClasses) {
        auto c = Make(cls);
        for (TCipherMode mode : Modes) {
            c->SetCipherMode(mode);
            const uint32_t block = c->GetBlockByteLen();
            const uint32_t chunk = block * (2 + rng() % 5);
            c->SetStreamChunkSize(chunk + static_cast<uint32_t>(rng() % block));  // rounded down to whole blocks
            for (size_t size : SizesAround(block, chunk, rng)) {
                SCOPED_TRACE(std::string(cls) + " mode " + std::to_string(mode) + " size " + std::to_string(size));
                const std::string plain = Bytes(rng, size);
                // Files cost a flush to disk each: they take the piece-boundary sizes only.
                const bool viaFile = size == chunk - 1 || size == 3 * chunk + 8;
                for (bool encrypting : {true, false}) {
                    std::string buffer = plain;
                    EventLog memoryEvents, streamEvents;
                    memoryEvents.Attach(c.get(), encrypting);
                    c->SetCipherInPlace(true);
                    if (encrypting)
                        c->Encrypt(buffer.data(), static_cast<uint32_t>(size));
                    else
                        c->Decrypt(buffer.data(), static_cast<uint32_t>(size));

                    c->SetCipherInPlace(false);
                    EventLog::Detach(c.get());

                    streamEvents.Attach(c.get(), encrypting);
                    TMemoryStream stream;
                    stream.WriteBuffer(plain.data(), static_cast<int32_t>(size));
                    if (encrypting)
                        c->EncryptStream(&stream);
                    else
                        c->DecryptStream(&stream);
                    EventLog::Detach(c.get());
                    EXPECT_EQ(Content(encrypting ? c->GetEncryptedData() : c->GetDecryptedData()), buffer);
                    EXPECT_EQ(Content(&stream), plain);
                    EXPECT_EQ(streamEvents.lines, memoryEvents.lines);

                    c->SetCipherInPlace(true);
                    if (encrypting)
                        c->EncryptStream(&stream);
                    else
                        c->DecryptStream(&stream);
                    c->SetCipherInPlace(false);
                    EXPECT_EQ(Content(&stream), buffer);

                    if (!viaFile) continue;
                    EventLog fileEvents;
                    fileEvents.Attach(c.get(), encrypting);
                    kxtest::WriteFile(In, plain);
                    if (encrypting)
                        c->EncryptFile(In, Out);
                    else
                        c->DecryptFile(In, Out);
                    EventLog::Detach(c.get());
                    EXPECT_EQ(kxtest::ReadFile(Out), buffer);
                    EXPECT_EQ(Content(encrypting ? c->GetEncryptedData() : c->GetDecryptedData()), buffer);
                    EXPECT_EQ(fileEvents.lines, memoryEvents.lines);
                }
                if (!viaFile) continue;
                // One file as both input and output: the way back restores the plain text.
                kxtest::WriteFile(In, plain);
                c->EncryptFile(In, In);
                c->DecryptFile(In, In);
                EXPECT_EQ(kxtest::ReadFile(In), plain);
            }
        }
    }
}

TEST_F(Streaming, ProgressCountsEveryPieceUpToTheTotal) {
    auto c = Make("TKX_BFCryptography");
    c->SetStreamChunkSize(64);
    std::mt19937 rng(1);
    kxtest::WriteFile(In, Bytes(rng, 200));
    std::vector<int64_t> done;
    c->SetOnProgress([&](vcl::TObject* sender, int64_t d, int64_t total, bool&) {
        EXPECT_EQ(sender, c.get());
        EXPECT_EQ(total, 200);
        done.push_back(d);
    });
    c->EncryptFile(In, Out);
    EXPECT_EQ(done, (std::vector<int64_t>{64, 128, 192, 200}));
}

// Whatever stops an operation, an existing output file keeps its content, no temporary file is
// left beside it, and the result stream keeps what it held.
TEST_F(Streaming, AFailedOrCancelledOperationLeavesTheTargetAsItWas) {
    std::mt19937 rng(2);
    const std::string plain = Bytes(rng, 1000), old = "the old target";
    auto c = Make("TKX_DESCryptography");
    c->SetCipherMode(cmCBC);
    c->SetStreamChunkSize(64);
    c->EncryptString("kept");
    const std::string kept = Content(c->GetEncryptedData());

    struct Case {
        const char* name;
        std::function<void()> arrange, undo;
    } cases[] = {
        {"cancel from the progress event",
         [&] { c->SetOnProgress([](vcl::TObject*, int64_t d, int64_t, bool& cancel) { cancel = d > 300; }); },
         [&] { c->SetOnProgress(nullptr); }},
        {"an exception from a block event",
         [&] {
             c->SetOnAfterEncryptBlock([](vcl::TObject*, void*, uint64_t offset, uint32_t) {
                 if (offset == 512) throw std::runtime_error("handler failed");
             });
         },
         [&] { c->SetOnAfterEncryptBlock(nullptr); }},
        {"a disk that fills up", [] { vcl::TAtomicFileStream::SetWriteLimitForTesting(100); },
         [] { vcl::TAtomicFileStream::SetWriteLimitForTesting(-1); }},
        {"no key", [&] { c->SetUserKey(nullptr, 0); }, [&] { c->GenerateKeys(24); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        kxtest::WriteFile(In, plain);
        kxtest::WriteFile(Out, old);
        k.arrange();
        EXPECT_ANY_THROW(c->EncryptFile(In, Out));
        k.undo();
        EXPECT_EQ(kxtest::ReadFile(Out), old);
        EXPECT_EQ(kxtest::LeftoverTemps(Out), 0u);
        EXPECT_EQ(Content(c->GetEncryptedData()), kept);
        // Input and output one file: the input survives too.
        k.arrange();
        EXPECT_ANY_THROW(c->EncryptFile(In, In));
        k.undo();
        EXPECT_EQ(kxtest::ReadFile(In), plain);
        EXPECT_EQ(kxtest::LeftoverTemps(In), 0u);
    }
}

// The output file is written on a thread of its own: what fails there, or on the caller's side
// while that thread writes, reaches the caller as it was raised and leaves no file; every handler
// runs on the caller's thread.
TEST_F(Streaming, FileErrorsReachTheCallerAsRaisedAndHandlersRunOnItsThread) {
    std::mt19937 rng(3);
    kxtest::WriteFile(In, Bytes(rng, 1000));
    auto c = Make("TKX_BFCryptography");
    c->SetStreamChunkSize(64);
    std::set<std::thread::id> threads;
    bool handlerFails = false;
    c->SetOnProgress([&](vcl::TObject*, int64_t, int64_t, bool&) { threads.insert(std::this_thread::get_id()); });
    c->SetOnAfterEncryptBlock([&](vcl::TObject*, void*, uint64_t offset, uint32_t) {
        threads.insert(std::this_thread::get_id());
        if (handlerFails && offset == 512) throw std::runtime_error("handler failed");
    });
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<std::string()> raised;
        const char* text;
    } cases[] = {
        {"a disk that fills up", [] { vcl::TAtomicFileStream::SetWriteLimitForTesting(100); },
         [&] { return kxtest::ErrorText<vcl::EWriteError>([&] { c->EncryptFile(In, Out); }); }, "Stream write error"},
        {"an exception from a block event", [&] { handlerFails = true; },
         [&] { return kxtest::ErrorText<std::runtime_error>([&] { c->EncryptFile(In, Out); }); }, "handler failed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        k.arrange();
        EXPECT_EQ(k.raised(), k.text);
        vcl::TAtomicFileStream::SetWriteLimitForTesting(-1);
        EXPECT_FALSE(std::filesystem::exists(Out));
        EXPECT_EQ(kxtest::LeftoverTemps(Out), 0u);
    }
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(Streaming, CancelRaisesAbortWithItsMessage) {
    auto c = Make("TKX_RC4Cryptography");
    kxtest::WriteFile(In, "some bytes");
    c->SetOnProgress([](vcl::TObject*, int64_t, int64_t, bool& cancel) { cancel = true; });
    EXPECT_EQ(kxtest::ErrorText<vcl::EAbort>([&] { c->EncryptFile(In, Out); }), "Operation cancelled");
    EXPECT_FALSE(std::filesystem::exists(Out));
}

TEST_F(Streaming, AnUnwritableFolderRaisesTheCreateErrorNamingTheTarget) {
    auto c = Make("TKX_DESCryptography");
    kxtest::WriteFile(In, "12345678");
    EXPECT_EQ(kxtest::ErrorText<vcl::EFCreateError>([&] { c->EncryptFile(In, "/nonexistent-dir/out"); }),
              "Cannot create file \"/nonexistent-dir/out\". No such file or directory");
}

TEST(MemoryStreamLimit, SaysTooLargeAndTheSize) {
    TMemoryStream s;
    EXPECT_EQ(kxtest::ErrorText<vcl::EStreamError>([&] { s.SetSize(int64_t{3} << 30); }),
              "Memory stream too large: 3221225472 bytes, the limit is 2147483647 bytes");
}
