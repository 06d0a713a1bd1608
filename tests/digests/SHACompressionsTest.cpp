// The digests run one SHA compression or another depending on the processor: the portable ones
// everywhere, SHA-1 and SHA-256 on the SHA extensions and SHA-384/512 on AVX2 and BMI where this
// processor has them. Each is forced here in turn and checked on its own: the published known
// answers, and Crypto++ and OpenSSL on random messages of every length up to a few blocks and some
// long ones (odd and even block counts, for the compressions that take blocks in pairs).
#include <cryptopp/sha.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BlockDigest.h"
#include "SHABlocks.h"
#include "DigestTestSupport.h"
#include "TestHex.h"
#include "TestVectors.h"

namespace {

using kxtest::Bytes;
using kxtest::OracleDigest;
using kxtest::OpenSSLDigest;
namespace detail = kx::detail;

struct TCompression {
    const char* digest;  // as the vector file names it
    const char* path;
    bool (*available)();
    Bytes (*kit)(const void* data, uint32_t count);
    Bytes (*cryptopp)(const uint8_t* data, size_t count);
    const EVP_MD* (*openssl)();
};

// The digest of OutWords words from Initial, with the compression given.
template <class Word, size_t Words, size_t OutWords, detail::TCompressWords<Word, Words> Compress,
          const std::array<Word, Words>& Initial>
Bytes DigestWith(const void* data, uint32_t count) {
    const auto digest = detail::DigestWords<Word, kx::TByteOrder::BigEndian, Words, Compress, OutWords>(data, count, Initial);
    return Bytes(digest.begin(), digest.end());
}
template <detail::TCompressWords<uint32_t, 5> Compress>
constexpr auto kSHA1With = DigestWith<uint32_t, 5, 5, Compress, detail::kInitialChaining5>;
template <detail::TCompressWords<uint32_t, 8> Compress, size_t OutWords, const std::array<uint32_t, 8>& Initial>
constexpr auto kSHA256With = DigestWith<uint32_t, 8, OutWords, Compress, Initial>;
template <detail::TCompressWords<uint64_t, 8> Compress, size_t OutWords, const std::array<uint64_t, 8>& Initial>
constexpr auto kSHA512With = DigestWith<uint64_t, 8, OutWords, Compress, Initial>;

bool Always() { return true; }

#define KX_SHA1(compression, available) \
    {"SHA-1", #compression, available, kSHA1With<detail::compression>, OracleDigest<CryptoPP::SHA1>, EVP_sha1}
#define KX_SHA256(name, bits, words, compression, available)                                                      \
    {name, #compression, available, kSHA256With<detail::compression, words, detail::kSHA##bits##Initial>,        \
     OracleDigest<CryptoPP::SHA##bits>, EVP_sha##bits}
#define KX_SHA512(name, bits, words, compression, available)                                                      \
    {name, #compression, available, kSHA512With<detail::compression, words, detail::kSHA##bits##Initial>,        \
     OracleDigest<CryptoPP::SHA##bits>, EVP_sha##bits}

const TCompression kCompressions[] = {
    KX_SHA1(SHA1CompressPortable, Always),
    KX_SHA256("SHA-224", 224, 7, SHA256CompressPortable, Always),
    KX_SHA256("SHA-256", 256, 8, SHA256CompressPortable, Always),
    KX_SHA512("SHA-384", 384, 6, SHA512CompressPortable, Always),
    KX_SHA512("SHA-512", 512, 8, SHA512CompressPortable, Always),
#ifdef KX_SHA_EXTENSIONS
    KX_SHA1(SHA1CompressExtensions, detail::SHAExtensionsAvailable),
    KX_SHA256("SHA-224", 224, 7, SHA256CompressExtensions, detail::SHAExtensionsAvailable),
    KX_SHA256("SHA-256", 256, 8, SHA256CompressExtensions, detail::SHAExtensionsAvailable),
    KX_SHA512("SHA-384", 384, 6, SHA512CompressVector, detail::SHA512VectorAvailable),
    KX_SHA512("SHA-512", 512, 8, SHA512CompressVector, detail::SHA512VectorAvailable),
#endif
};

class SHACompressions : public testing::TestWithParam<TCompression> {
protected:
    void SetUp() override {
        if (!GetParam().available()) GTEST_SKIP() << GetParam().path << " needs instructions this processor lacks";
    }
};

}  // namespace

// "abc", the two-block message and one million "a" of the FIPS 180 examples.
TEST_P(SHACompressions, ReproduceThePublishedKnownAnswers) {
    const TCompression& compression = GetParam();
    const auto file = std::filesystem::path(KX_REFERENCE_DIR) / "cryptopp/TestVectors/sha.txt";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    int checked = 0;
    kxtest::ForEachTestVector(file, [&](kxtest::TFieldMap& fields, const std::string& test) {
        if (fields["Name"].find(compression.digest) == std::string::npos || test != "Verify") return;
        const std::string message = kxtest::VectorMessage(fields["Message"]);
        EXPECT_EQ(compression.kit(message.data(), static_cast<uint32_t>(message.size())),
                  kxtest::FromHex(fields["Digest"]))
            << message.size() << " bytes";
        ++checked;
    });
    EXPECT_EQ(checked, 3);
}

TEST_P(SHACompressions, AgreeWithCryptoPPAndOpenSSL) {
    const TCompression& compression = GetParam();
    std::mt19937 random(2001);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 300; ++length) lengths.push_back(length);
    lengths.insert(lengths.end(), {4096, 100000 + 17, 1000003});
    for (size_t length : lengths) {
        const Bytes message = kxtest::RandomBytes(random, length);
        const Bytes kit = compression.kit(message.data(), static_cast<uint32_t>(length));
        ASSERT_EQ(kit, compression.cryptopp(message.data(), length)) << "length " << length;
        ASSERT_EQ(kit, OpenSSLDigest(compression.openssl(), message.data(), length)) << "length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SHACompressions, testing::ValuesIn(kCompressions), [](const auto& info) {
    std::string name = std::string(info.param.digest) + "_" + info.param.path;
    name.erase(name.find('-'), 1);
    return name;
});
