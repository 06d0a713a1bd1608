// RC2 primitives: RFC 2268's vectors and agreement with Crypto++ over the whole range of
// effective key sizes.
#include <cryptopp/rc2.h>

#include "CipherTestData.h"
#include "RC2.h"

using namespace kx;

namespace {

// Sizes the output buffer to the extended-key struct and passes the effective size unchanged, so
// the tests can hand in out-of-range sizes such as 0 and 5000 and see what the setup makes of
// them.
Bytes ExpandKey(const Bytes& key, uint32_t effectiveBits) {
    Bytes extKey(sizeof(RC2ExtendedKey));
    RC2KeySetup(key.data(), static_cast<int32_t>(key.size()), effectiveBits, extKey.data());
    return extKey;
}

// Takes the block by value and processes the copy in place, so the caller's block stays unchanged
// and one input can be reused for both directions.
Bytes Encrypt(const Bytes& extKey, Bytes block) {
    RC2BlockEncrypt(extKey.data(), block.data());
    return block;
}

Bytes Decrypt(const Bytes& extKey, Bytes block) {
    RC2BlockDecrypt(extKey.data(), block.data());
    return block;
}

}  // namespace

// The vector file must hold exactly eight records, and each one is checked in both directions with
// its own effective size.
TEST(RC2KnownAnswer, AllRFCVectorsEncryptAndDecrypt) {
    const auto vectors = ReadVectors("ciphers/rc2val.dat");
    ASSERT_EQ(vectors.size(), 8u);
    for (const auto& v : vectors) {
        const Bytes extKey = ExpandKey(v.Hex("Key"), static_cast<uint32_t>(v.Number("EffectiveBits")));
        EXPECT_EQ(ToHex(Encrypt(extKey, v.Hex("In"))), ToHex(v.Hex("Out"))) << v.where;
        EXPECT_EQ(ToHex(Decrypt(extKey, v.Hex("Out"))), ToHex(v.Hex("In"))) << v.where;
    }
}

TEST(RC2Oracle, AgreesWithCryptoPPForEveryKeyLengthAndEffectiveSize) {
    RandomBytes random(21);
    // Sizes below 40 bits never come from the component, but the expansion serves them alike.
    std::vector<uint32_t> effectiveBits = {1,   8,   39,  40,  41,  63,   64,
                                           128, 129, 255, 256, 257, 1023, 1024};
    // Fourteen boundary sizes plus 150 random ones between 40 and 1024 give 164 cases in all.
    for (int i = 0; i < 150; ++i)
        effectiveBits.push_back(static_cast<uint32_t>(random.Between(40, 1024)));
    for (size_t i = 0; i < effectiveBits.size(); ++i) {
        // The first 128 cases use key lengths i + 1, so each length from 1 to 128 appears once.
        // For example, i = 0 gives 1 byte and i = 127 gives 128 bytes. The last 36 cases draw a
        // random length instead.
        const size_t keyLen = i < 128 ? i + 1 : static_cast<size_t>(random.Between(1, 128));
        const Bytes key = random(keyLen), plain = random(8);
        CryptoPP::RC2::Encryption oracle(key.data(), key.size(),
                                         static_cast<int>(effectiveBits[i]));
        Bytes expected(8);
        oracle.ProcessBlock(plain.data(), expected.data());
        const Bytes extKey = ExpandKey(key, effectiveBits[i]);
        EXPECT_EQ(Encrypt(extKey, plain), expected) << keyLen << " / " << effectiveBits[i];
        EXPECT_EQ(Decrypt(extKey, expected), plain);
    }
}

TEST(RC2Expansion, OutOfRangeInputsAreCutToTheirLimits) {
    RandomBytes random(22);
    const Bytes key = random(200);
    const Bytes first128(key.begin(), key.begin() + 128);
    // Only the first 128 key bytes count, so a 200-byte key expands like its first 128 bytes.
    EXPECT_EQ(ExpandKey(key, 100), ExpandKey(first128, 100));
    // No effective size and sizes beyond the RFC's 1024 bits give 1024.
    EXPECT_EQ(ExpandKey(first128, 0), ExpandKey(first128, 1024));
    EXPECT_EQ(ExpandKey(first128, 5000), ExpandKey(first128, 1024));
    // With no key byte to start from, the expansion starts from a zero byte.
    Bytes empty(sizeof(RC2ExtendedKey));
    // A null key with a length of zero must not be read; its expansion must equal that of the
    // one-byte key 00.
    RC2KeySetup(nullptr, 0, 128, empty.data());
    EXPECT_EQ(empty, ExpandKey(Bytes{0}, 128));
}

// Covers every key length from 1 to 128 with a random effective size. The EXPECT_NE also checks
// that encryption changed the block.
TEST(RC2Block, DecryptionInvertsEncryptionForEveryKeyLength) {
    RandomBytes random(23);
    for (int keyLen = 1; keyLen <= 128; ++keyLen) {
        const Bytes extKey =
            ExpandKey(random(keyLen), static_cast<uint32_t>(random.Between(1, 1024)));
        const Bytes plain = random(8);
        const Bytes cipher = Encrypt(extKey, plain);
        EXPECT_NE(cipher, plain);
        EXPECT_EQ(Decrypt(extKey, cipher), plain) << keyLen;
    }
}
