// The four SHA-2 digests: the published known answers, OpenSSL and Crypto++ on random messages of
// every length up to a few blocks and some large ones (Crypto++ alone on more lengths and alignments
// in DigestTest.cpp), both SHA-256 compressions against each
// other, and the running contexts against the one-buffer functions.
#include <cryptopp/sha.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BlockDigest.h"
#include "DigestContext.h"
#include "SHA2.h"
#include "SHABlocks.h"
#include "DigestTestSupport.h"
#include "TestHex.h"
#include "TestVectors.h"

namespace {

using kxtest::Bytes;
using kxtest::KitDigest;
using kxtest::OracleDigest;

struct TSHA2 {
    const char* name;  // as the vector file names it
    Bytes (*kit)(const void* data, uint32_t count);
    std::unique_ptr<kx::TDigestContext> (*context)();
    Bytes (*cryptopp)(const uint8_t* data, size_t count);
    const EVP_MD* (*openssl)();
};

Bytes OpenSSL(const EVP_MD* md, const uint8_t* data, size_t count) {
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(data, count, digest.data(), &size, md, nullptr), 1);
    digest.resize(size);
    return digest;
}

const TSHA2 kDigests[] = {
    {"SHA-224", KitDigest<kx::ExtractDigestSHA224>, kx::NewDigestContextSHA224, OracleDigest<CryptoPP::SHA224>, EVP_sha224},
    {"SHA-256", KitDigest<kx::ExtractDigestSHA256>, kx::NewDigestContextSHA256, OracleDigest<CryptoPP::SHA256>, EVP_sha256},
    {"SHA-384", KitDigest<kx::ExtractDigestSHA384>, kx::NewDigestContextSHA384, OracleDigest<CryptoPP::SHA384>, EVP_sha384},
    {"SHA-512", KitDigest<kx::ExtractDigestSHA512>, kx::NewDigestContextSHA512, OracleDigest<CryptoPP::SHA512>, EVP_sha512},
};

std::string Hex(const Bytes& bytes) { return kxtest::ToHex(bytes, kxtest::HexCase::Lower); }

Bytes RandomBytes(std::mt19937& random, size_t count) {
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

// A TestVectors message: "text" in quotes, or r<count> "text" for the text repeated.
std::string Message(const std::string& field) {
    const size_t open = field.find('"'), close = field.rfind('"');
    const std::string text = field.substr(open + 1, close - open - 1);
    const size_t repeat = field.find('r');
    const int count = repeat < open ? std::stoi(field.substr(repeat + 1)) : 1;
    std::string message;
    for (int i = 0; i < count; ++i) message += text;
    return message;
}

}  // namespace

// "abc", the two-block message and one million "a" of FIPS 180-4's examples, for each digest.
TEST(SHA2, ReproducesThePublishedKnownAnswers) {
    const auto file = std::filesystem::path(KX_REFERENCE_DIR) / "cryptopp/TestVectors/sha.txt";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    int checked = 0;
    kxtest::ForEachTestVector(file, [&](kxtest::TFieldMap& fields, const std::string& test) {
        for (const TSHA2& digest : kDigests) {
            if (fields["Name"].find(digest.name) == std::string::npos || test != "Verify") continue;
            const std::string message = Message(fields["Message"]);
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
            const Bytes buffer = RandomBytes(random, offset + length);
            const uint8_t* message = buffer.data() + offset;
            const Bytes kit = digest.kit(message, static_cast<uint32_t>(length));
            ASSERT_EQ(kit, digest.cryptopp(message, length)) << "length " << length;
            ASSERT_EQ(kit, OpenSSL(digest.openssl(), message, length)) << "length " << length;
        }
    }
}

TEST_P(SHA2Oracles, AgreeOnLargeMessages) {
    const TSHA2& digest = GetParam();
    std::mt19937 random(4);
    for (size_t length : {size_t{65536}, size_t{1000003}, size_t{(1 << 22) + 129}}) {
        const Bytes message = RandomBytes(random, length);
        const Bytes kit = digest.kit(message.data(), static_cast<uint32_t>(length));
        EXPECT_EQ(kit, digest.cryptopp(message.data(), length)) << "length " << length;
        EXPECT_EQ(kit, OpenSSL(digest.openssl(), message.data(), length)) << "length " << length;
    }
}

// Pieces of every size, split anywhere, with absent pieces among them.
TEST_P(SHA2Oracles, ContextsTakePiecesSplitAnywhere) {
    const TSHA2& digest = GetParam();
    std::mt19937 random(9);
    for (int round = 0; round < 100; ++round) {
        const Bytes message = RandomBytes(random, random() % 1200);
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

// The digest runs one SHA-256 compression or the other depending on the processor; each is checked
// here on its own, on short messages and on runs of many blocks.
template <kx::detail::TCompressBlocks<8> Compress>
Bytes SHA256With(const void* data, uint32_t count) {
    constexpr std::array<uint32_t, 8> initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto digest = kx::detail::DigestMessage<kx::TByteOrder::BigEndian, 8, Compress>(data, count, initial);
    return Bytes(digest.begin(), digest.end());
}

TEST(SHA256, BothCompressionsAgreeWithCryptoPP) {
    std::vector<Bytes (*)(const void*, uint32_t)> variants = {SHA256With<kx::detail::SHA256CompressPortable>};
#ifdef KX_SHA_EXTENSIONS
    if (kx::detail::SHAExtensionsAvailable()) variants.push_back(SHA256With<kx::detail::SHA256CompressExtensions>);
#endif
    std::mt19937 random(2001);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 300; ++length) lengths.push_back(length);
    lengths.insert(lengths.end(), {4096, 100000 + 17});
    for (size_t length : lengths) {
        const Bytes message = RandomBytes(random, length);
        const Bytes expected = OracleDigest<CryptoPP::SHA256>(message.data(), length);
        for (size_t v = 0; v < variants.size(); ++v)
            ASSERT_EQ(variants[v](message.data(), static_cast<uint32_t>(length)), expected)
                << "variant " << v << ", length " << length;
    }
}
