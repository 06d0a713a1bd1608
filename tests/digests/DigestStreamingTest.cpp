// Digests of streams and files run piece by piece: whatever the piece sizes, they equal the digest
// of the whole buffer, for every digest.
#include "TestRandom.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "DigestComponents.h"
#include "DigestContext.h"
#include "KXUtils.h"
#include "RIPEMD160.h"
#include "SHA1.h"

using namespace kx;

namespace {

using kxtest::Bytes;

// Builds one ownerless component of each kind, with MDX made three times, once for each version:
// nine digests in all.
std::vector<std::unique_ptr<TKX_Digest>> EveryDigest() {
    std::vector<std::unique_ptr<TKX_Digest>> digests;
    for (TMDXVersion v : {dgMD2, dgMD4, dgMD5}) {
        auto mdx = std::make_unique<TKX_DigestMDX>(nullptr);
        mdx->SetVersion(v);
        digests.push_back(std::move(mdx));
    }
    digests.push_back(std::make_unique<TKX_DigestSHA1>(nullptr));
    digests.push_back(std::make_unique<TKX_DigestRIPEMD160>(nullptr));
    digests.push_back(std::make_unique<TKX_DigestSHA224>(nullptr));
    digests.push_back(std::make_unique<TKX_DigestSHA256>(nullptr));
    digests.push_back(std::make_unique<TKX_DigestSHA384>(nullptr));
    digests.push_back(std::make_unique<TKX_DigestSHA512>(nullptr));
    return digests;
}

}  // namespace

TEST(DigestStreaming, StreamsAndFilesInPiecesEqualTheWholeBuffer) {
    // A fixed seed makes the random data and sizes the same on every run.
    std::mt19937 rng(4);
    const std::string file = kxtest::TempPath("digest_stream");
    for (auto& d : EveryDigest()) {
        for (uint32_t chunk : {1u, 13u, 64u, 100u}) {
            d->SetStreamChunkSize(chunk);
            // The sizes sit at the padding edges. With 64-byte blocks, 55 bytes plus the 0x80 byte
            // and the 8-byte count fill one block, while 56 need two; 111 and 112 are the same
            // edge for 128-byte blocks. Chunk-related sizes and a random size under 400 are added.
            for (size_t size : {size_t{0}, size_t{1}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65},
                                size_t{111}, size_t{112}, size_t{128}, size_t{chunk}, size_t{2 * chunk + 1}, size_t{rng() % 400}}) {
                SCOPED_TRACE(d->GetObjectID() + " chunk " + std::to_string(chunk) + " size " + std::to_string(size));
                const std::string data = Bytes(rng, size);
                const std::string whole = d->CalcDigestOfString(data);
                vcl::TMemoryStream stream;
                stream.WriteBuffer(data.data(), static_cast<int32_t>(size));
                d->CalcDigestOfStream(&stream);
                EXPECT_EQ(d->GetDigestHex(), whole);
                // After the pieces are read, the stream sits at its end.
                EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(size));
                // Files are checked only for the 13-byte chunk, so the file is written once per
                // size and digest instead of four times.
                if (chunk == 13) {
                    kxtest::WriteFile(file, data);
                    d->CalcDigestOfFile(file);
                    EXPECT_EQ(d->GetDigestHex(), whole);
                }
            }
        }
    }
    std::filesystem::remove(file);
}

// Pieces of every length, split anywhere, against the one-buffer functions.
TEST(DigestStreaming, ContextsTakePiecesSplitAnywhere) {
    std::mt19937 rng(9);
    for (int round = 0; round < 50; ++round) {
        const std::string data = Bytes(rng, rng() % 1000);
        auto sha1 = NewDigestContextSHA1();
        auto ripemd = NewDigestContextRIPEMD160();
        for (size_t pos = 0; pos < data.size();) {
            // Piece lengths run from 0 to 149, and zero-length pieces are allowed; each is clamped
            // to what remains.
            const size_t n = std::min<size_t>(rng() % 150, data.size() - pos);
            sha1->Update(data.data() + pos, n);
            ripemd->Update(data.data() + pos, n);
            pos += n;
        }
        std::array<uint8_t, 20> a, b;
        sha1->Final(a.data());
        ripemd->Final(b.data());
        EXPECT_EQ(a, ExtractDigestSHA1(data.data(), static_cast<uint32_t>(data.size())));
        EXPECT_EQ(b, ExtractDigestRIPEMD160(data.data(), static_cast<uint32_t>(data.size())));
        for (TMDXVersion v : {dgMD2, dgMD4, dgMD5}) {
            auto md = NewDigestContextMDX(v);
            // The cut lies anywhere in [0, size), and an empty message uses 0.
            const size_t cut = data.empty() ? 0 : rng() % data.size();
            md->Update(data.data(), cut);
            md->Update(nullptr, 5);  // an absent piece holds nothing
            md->Update(data.data() + cut, data.size() - cut);
            std::array<uint8_t, 16> m;
            md->Final(m.data());
            EXPECT_EQ(m, ExtractDigestMDX(data.data(), static_cast<uint32_t>(data.size()), v));
        }
    }
}

TEST(DigestStreaming, ACancelKeepsTheFormerValue) {
    TKX_DigestSHA1 d(nullptr);
    const std::string before = d.CalcDigestOfString("abc");
    d.SetStreamChunkSize(4);
    // With 4-byte chunks, done reaches 8 after the second chunk, and the handler cancels there.
    // The call then throws EAbort and leaves the digest of "abc" in place.
    d.SetOnProgress([](vcl::TObject*, int64_t done, int64_t, bool& cancel) { cancel = done >= 8; });
    vcl::TMemoryStream stream;
    stream.WriteBuffer("0123456789abcdef", 16);
    EXPECT_THROW(d.CalcDigestOfStream(&stream), vcl::EAbort);
    EXPECT_EQ(d.GetDigestHex(), before);
}
