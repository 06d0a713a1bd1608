// The four SHA-2 digests: the published known answers, OpenSSL and Crypto++ on random messages of
// every length up to a few blocks and some large ones (Crypto++ alone on more lengths and alignments
// in DigestTest.cpp, each compression on its own in SHACompressionsTest.cpp), and the running
// contexts against the one-buffer functions.
#include <cryptopp/sha.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "DigestContext.h"
#include "SHA2.h"
#include "DigestTestSupport.h"
#include "TestHex.h"
#include "TestVectors.h"

namespace {

using kxtest::Bytes;
using kxtest::KitDigest;
using kxtest::OracleDigest;
using kxtest::OpenSSLDigest;

struct TSHA2 {
    const char* name;  // as the vector file names it
    Bytes (*kit)(const void* data, uint32_t count);
    std::unique_ptr<kx::TDigestContext> (*context)();
    Bytes (*cryptopp)(const uint8_t* data, size_t count);
    const EVP_MD* (*openssl)();
};

const TSHA2 kDigests[] = {
    {"SHA-224", KitDigest<kx::ExtractDigestSHA224>, kx::NewDigestContextSHA224, OracleDigest<CryptoPP::SHA224>, EVP_sha224},
    {"SHA-256", KitDigest<kx::ExtractDigestSHA256>, kx::NewDigestContextSHA256, OracleDigest<CryptoPP::SHA256>, EVP_sha256},
    {"SHA-384", KitDigest<kx::ExtractDigestSHA384>, kx::NewDigestContextSHA384, OracleDigest<CryptoPP::SHA384>, EVP_sha384},
    {"SHA-512", KitDigest<kx::ExtractDigestSHA512>, kx::NewDigestContextSHA512, OracleDigest<CryptoPP::SHA512>, EVP_sha512},
};

std::string Hex(const Bytes& bytes) { return kxtest::ToHex(bytes, kxtest::HexCase::Lower); }

}  // namespace

// "abc", the two-block message and one million "a" of FIPS 180-4's examples, for each digest.
TEST(SHA2, ReproducesThePublishedKnownAnswers) {
    const auto file = std::filesystem::path(KX_REFERENCE_DIR) / "cryptopp/TestVectors/sha.txt";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    int checked = 0;
    kxtest::ForEachTestVector(file, [&](kxtest::TFieldMap& fields, const std::string& test) {
        for (const TSHA2& digest : kDigests) {
            if (fields["Name"].find(digest.name) == std::string::npos || test != "Verify") continue;
            const std::string message = kxtest::VectorMessage(fields["Message"]);
            SCOPED_TRACE(std::string(digest.name) + " of " + std::to_string(message.size()) + " bytes");
            EXPECT_EQ(Hex(digest.kit(message.data(), static_cast<uint32_t>(message.size()))),
                      Hex(kxtest::FromHex(fields["Digest"])));
            ++checked;
        }
    });
    EXPECT_EQ(checked, 12);
}

class SHA2Oracles : public testing::TestWithParam<TSHA2> {};

// Every length across the one- and two-block endings of both block sizes, each message at the very
// end of its own heap block (a read past it is caught under AddressSanitizer) and off alignment.
TEST_P(SHA2Oracles, AgreeOnEveryLengthUpTo300) {
    const TSHA2& digest = GetParam();
    std::mt19937 random(180);
    for (size_t offset : {0, 3}) {
        for (size_t length = 0; length <= 300; ++length) {
            const Bytes buffer = kxtest::RandomBytes(random, offset + length);
            const uint8_t* message = buffer.data() + offset;
            const Bytes kit = digest.kit(message, static_cast<uint32_t>(length));
            ASSERT_EQ(kit, digest.cryptopp(message, length)) << "length " << length;
            ASSERT_EQ(kit, OpenSSLDigest(digest.openssl(), message, length)) << "length " << length;
        }
    }
}

TEST_P(SHA2Oracles, AgreeOnLargeMessages) {
    const TSHA2& digest = GetParam();
    std::mt19937 random(4);
    for (size_t length : {size_t{65536}, size_t{1000003}, size_t{(1 << 22) + 129}}) {
        const Bytes message = kxtest::RandomBytes(random, length);
        const Bytes kit = digest.kit(message.data(), static_cast<uint32_t>(length));
        EXPECT_EQ(kit, digest.cryptopp(message.data(), length)) << "length " << length;
        EXPECT_EQ(kit, OpenSSLDigest(digest.openssl(), message.data(), length)) << "length " << length;
    }
}

// Pieces of every size, split anywhere, with absent pieces among them.
TEST_P(SHA2Oracles, ContextsTakePiecesSplitAnywhere) {
    const TSHA2& digest = GetParam();
    std::mt19937 random(9);
    for (int round = 0; round < 100; ++round) {
        const Bytes message = kxtest::RandomBytes(random, random() % 1200);
        auto context = digest.context();
        for (size_t pos = 0; pos < message.size();) {
            const size_t n = std::min<size_t>(random() % 300, message.size() - pos);
            context->Update(message.data() + pos, n);
            context->Update(nullptr, 7);
            pos += n;
        }
        Bytes running(digest.kit(nullptr, 0).size());
        context->Final(running.data());
        ASSERT_EQ(running, digest.kit(message.data(), static_cast<uint32_t>(message.size()))) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Digests, SHA2Oracles, testing::ValuesIn(kDigests), [](const auto& info) {
    std::string name = info.param.name;
    name.erase(name.find('-'), 1);
    return name;
});
