// The nine digests against their standards' published vectors and against Crypto++ on random
// messages of every length up to a few blocks past a kilobyte, at several buffer alignments.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md2.h>
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "MD2.h"
#include "MD4.h"
#include "MD5.h"
#include "MDX.h"
#include "RIPEMD160.h"
#include "SHA1.h"
#include "SHA2.h"
#include "BlockDigest.h"
#include "DigestTestSupport.h"
#include "TestVectors.h"

namespace {

using kxtest::Bytes;
using kxtest::KitDigest;
using kxtest::OracleDigest;

struct TDigestAlgorithm {
    const char* name;  // as the vector files name it
    Bytes (*kit)(const void* data, uint32_t count);
    Bytes (*oracle)(const uint8_t* data, size_t count);
};

const TDigestAlgorithm kAlgorithms[] = {
    {"MD2", KitDigest<kx::ExtractDigestMD2>, OracleDigest<CryptoPP::Weak::MD2>},
    {"MD4", KitDigest<kx::ExtractDigestMD4>, OracleDigest<CryptoPP::Weak::MD4>},
    {"MD5", KitDigest<kx::ExtractDigestMD5>, OracleDigest<CryptoPP::Weak::MD5>},
    {"SHA1", KitDigest<kx::ExtractDigestSHA1>, OracleDigest<CryptoPP::SHA1>},
    {"RIPEMD160", KitDigest<kx::ExtractDigestRIPEMD160>, OracleDigest<CryptoPP::RIPEMD160>},
    {"SHA224", KitDigest<kx::ExtractDigestSHA224>, OracleDigest<CryptoPP::SHA224>},
    {"SHA256", KitDigest<kx::ExtractDigestSHA256>, OracleDigest<CryptoPP::SHA256>},
    {"SHA384", KitDigest<kx::ExtractDigestSHA384>, OracleDigest<CryptoPP::SHA384>},
    {"SHA512", KitDigest<kx::ExtractDigestSHA512>, OracleDigest<CryptoPP::SHA512>},
};

const TDigestAlgorithm& Algorithm(const std::string& name) {
    for (const auto& algorithm : kAlgorithms)
        if (name == algorithm.name) return algorithm;
    throw std::runtime_error("no digest named " + name);
}

std::string Hex(const Bytes& bytes) { return kxtest::ToHex(bytes, kxtest::HexCase::Lower); }

// ---- Published vectors --------------------------------------------------------------------------

// One section per digest; a vector's message is its Text repeated Repeat times.
class PublishedVectors : public testing::TestWithParam<const char*> {};

TEST_P(PublishedVectors, EveryVectorOfTheFileIsReproduced) {
    const auto vectors = kxtest::ReadVectors(std::string("digests/") + GetParam());
    ASSERT_FALSE(vectors.empty());
    for (const kxtest::TVector& v : vectors) {
        std::string message;
        for (int i = v.Number("Repeat"); i > 0; --i) message += v["Text"];
        SCOPED_TRACE(v.where);
        EXPECT_EQ(Hex(Algorithm(v.section).kit(message.data(), static_cast<uint32_t>(message.size()))), v["Digest"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Digests, PublishedVectors,
                         testing::Values("md2_md4_md5_rfc_test_suites.txt", "sha1_fips180-1_vectors.txt",
                                         "ripemd160_vectors.txt"));

// NIST's byte-oriented SHA-1 messages of 0 to 6400 bytes.
TEST(SHA1, ReproducesTheNistByteMessages) {
    const auto vectors = kxtest::ReadVectors("digests/sha1_cavp_byte_messages.txt");
    EXPECT_EQ(vectors.size(), 129u);
    for (const kxtest::TVector& v : vectors) {
        const Bytes data = v.Hex("Message");
        SCOPED_TRACE("message of " + std::to_string(data.size()) + " bytes");
        EXPECT_EQ(Hex(KitDigest<kx::ExtractDigestSHA1>(data.data(), static_cast<uint32_t>(data.size()))), v["Digest"]);
    }
}

// ---- Crypto++ on random messages ----------------------------------------------------------------

class AgreesWithCryptoPP : public testing::TestWithParam<TDigestAlgorithm> {};

// Each message sits at the very end of its own heap block, so a read past it is caught under
// AddressSanitizer; the offsets put its start at different alignments.
TEST_P(AgreesWithCryptoPP, OnEveryLengthUpTo1100AtSeveralAlignments) {
    const TDigestAlgorithm& algorithm = GetParam();
    std::mt19937 random(20240601);
    for (size_t offset : {0, 1, 2, 3, 5, 7}) {
        for (size_t length = 0; length <= 1100; ++length) {
            Bytes buffer(offset + length);
            for (auto& b : buffer) b = static_cast<uint8_t>(random());
            const uint8_t* message = buffer.data() + offset;
            ASSERT_EQ(algorithm.kit(message, static_cast<uint32_t>(length)), algorithm.oracle(message, length))
                << "length " << length << ", offset " << offset;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Digests, AgreesWithCryptoPP, testing::ValuesIn(kAlgorithms),
                         [](const auto& info) { return std::string(info.param.name); });

// The bit count is a 64-bit number: its upper half only matters from 2^29 bytes on. A message of
// 2^32 - 1 bytes is reserved, not filled (untouched anonymous pages read as zeros), and a stand-in
// compression keeps the final block instead of reading 4 GB.
struct TCompressCall {
    size_t blockCount;
    Bytes firstBlocks;  // at most two
};
std::vector<TCompressCall> compressCalls;

void KeepLastBlocks(std::array<uint32_t, 4>&, const uint8_t* blocks, size_t blockCount) {
    compressCalls.push_back({blockCount, Bytes(blocks, blocks + std::min<size_t>(blockCount, 2) * kx::detail::kDigestBlockSize)});
}

TEST(DigestFraming, TheLargestCountIsEncodedInFull) {
    const size_t reserved = size_t{1} << 32;
    void* memory = mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    const uint32_t count = 0xFFFFFFFF;  // 63 bytes in the tail: the count needs a second block
    const Bytes littleEndianCount = {0xF8, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0};
    const Bytes bigEndianCount = {0, 0, 0, 0x07, 0xFF, 0xFF, 0xFF, 0xF8};

    compressCalls.clear();
    kx::detail::DigestMessage<kx::TByteOrder::LittleEndian, 4, KeepLastBlocks>(memory, count, {});
    kx::detail::DigestMessage<kx::TByteOrder::BigEndian, 4, KeepLastBlocks>(memory, count, {});
    munmap(memory, reserved);

    ASSERT_EQ(compressCalls.size(), 4u);  // the whole blocks, then the two last blocks, per order
    for (int order = 0; order < 2; ++order) {
        EXPECT_EQ(compressCalls[2 * order].blockCount, count / 64);
        ASSERT_EQ(compressCalls[2 * order + 1].blockCount, 2u);
        const Bytes& last = compressCalls[2 * order + 1].firstBlocks;
        EXPECT_EQ(last[63], 0x80);
        EXPECT_EQ(Bytes(last.end() - 8, last.end()), order == 0 ? littleEndianCount : bigEndianCount);
    }
}

// ---- Absent data and the MD dispatcher ----------------------------------------------------------

TEST(Digests, AnAbsentBufferIsTheEmptyMessageWhateverTheCount) {
    for (const auto& algorithm : kAlgorithms) {
        SCOPED_TRACE(algorithm.name);
        EXPECT_EQ(algorithm.kit(nullptr, 5), algorithm.oracle(nullptr, 0));
        EXPECT_EQ(algorithm.kit(nullptr, 0xFFFFFFFF), algorithm.oracle(nullptr, 0));
    }
}

TEST(ExtractDigestMDX, EachVersionGivesItsDigest) {
    const std::string message = "message digest";
    const struct {
        kx::TMDXVersion version;
        const char* algorithm;
    } cases[] = {{kx::dgMD2, "MD2"}, {kx::dgMD4, "MD4"}, {kx::dgMD5, "MD5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.algorithm);
        const auto expected = Algorithm(c.algorithm).kit(message.data(), static_cast<uint32_t>(message.size()));
        const auto byValue = kx::ExtractDigestMDX(message.data(), static_cast<uint32_t>(message.size()), c.version);
        std::array<uint8_t, 16> written;
        written.fill(0xA5);
        kx::ExtractDigestMDX(message.data(), static_cast<uint32_t>(message.size()), c.version, written);
        EXPECT_EQ(Bytes(byValue.begin(), byValue.end()), expected);
        EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
    }
}

TEST(ExtractDigestMDX, AnUnknownVersionWritesNothing) {
    const auto unknown = static_cast<kx::TMDXVersion>(3);
    std::array<uint8_t, 16> digest;
    digest.fill(0xA5);
    const auto before = digest;
    kx::ExtractDigestMDX("abc", 3, unknown, digest);
    EXPECT_EQ(digest, before);
    EXPECT_EQ(kx::ExtractDigestMDX("abc", 3, unknown), (std::array<uint8_t, 16>{}));
}

}  // namespace
