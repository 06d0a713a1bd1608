// RC5-32 primitives: Rivest's and RFC 2040's vectors, the stored table and agreement with
// Crypto++ over round counts and key lengths.
#include <cryptopp/rc5.h>

#include <cstring>

#include "CipherTestData.h"
#include "RC5.h"

using namespace kx;

namespace {

RC5ExtendedKey ExpandKey(const Bytes& key, int32_t rounds) {
    RC5ExtendedKey extKey;
    RC5KeySetup(key.data(), static_cast<int32_t>(key.size()), rounds, &extKey);
    return extKey;
}

Bytes Encrypt(const RC5ExtendedKey& extKey, Bytes block) {
    RC5BlockEncrypt(&extKey, block.data());
    return block;
}

Bytes Decrypt(const RC5ExtendedKey& extKey, Bytes block) {
    RC5BlockDecrypt(&extKey, block.data());
    return block;
}

bool SameKey(const RC5ExtendedKey& a, const RC5ExtendedKey& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(RC5KnownAnswer, RivestTwelveRoundVectors) {
    const auto vectors = ReadVectors("ciphers/rc5val.dat");
    ASSERT_EQ(vectors.size(), 5u);
    for (const auto& v : vectors) {
        const RC5ExtendedKey extKey = ExpandKey(v.Hex("Key"), 12);
        EXPECT_EQ(ToHex(Encrypt(extKey, v.Hex("In"))), ToHex(v.Hex("Out"))) << v.where;
        EXPECT_EQ(ToHex(Decrypt(extKey, v.Hex("Out"))), ToHex(v.Hex("In"))) << v.where;
    }
}

// RFC 2040's single-block CBC results: C = E(P xor IV), with 0 to 16 rounds and short keys.
TEST(RC5KnownAnswer, RFC2040SingleBlockResults) {
    int checked = 0;
    for (const auto& v : ReadVectors("ciphers/rc5_vectors.txt", "RFC2040")) {
        if (v["Mode"] != "CBC") continue;
        const RC5ExtendedKey extKey = ExpandKey(v.Hex("Key"), v.Number("Rounds"));
        Bytes block = v.Hex("In");
        const Bytes iv = v.Hex("IV");
        for (int i = 0; i < 8; ++i) block[i] ^= iv[i];
        EXPECT_EQ(ToHex(Encrypt(extKey, block)), ToHex(v.Hex("Out"))) << v.where;
        ++checked;
    }
    EXPECT_EQ(checked, 27);
}

TEST(RC5Oracle, AgreesWithCryptoPPForRoundsTwelveToThirtyOneAndKeysUpTo255Bytes) {
    RandomBytes random(51);
    for (int keyLen = 0; keyLen <= 255; ++keyLen) {
        const int rounds = 12 + keyLen % 20;
        Bytes key = random(keyLen), plain = random(8), expected(8);
        const uint8_t none = 0;  // the oracle wants an address even for an empty key
        CryptoPP::RC5::Encryption oracle(keyLen ? key.data() : &none, keyLen, rounds);
        oracle.ProcessBlock(plain.data(), expected.data());
        const RC5ExtendedKey extKey = ExpandKey(key, rounds);
        EXPECT_EQ(Encrypt(extKey, plain), expected) << keyLen << " / " << rounds;
        EXPECT_EQ(Decrypt(extKey, expected), plain);
    }
}

TEST(RC5Expansion, UnusedTableWordsKeepTheirStartValuesAndTheRoundCountIsStored) {
    RandomBytes random(52);
    const RC5ExtendedKey extKey = ExpandKey(random(16), 12);
    for (uint32_t i = 26; i < 64; ++i)
        EXPECT_EQ(extKey.S[i], 0xB7E15163u + i * 0x9E3779B9u) << i;
    EXPECT_EQ(extKey.Rounds, 12);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&extKey);
    EXPECT_EQ(ToHex(Bytes(bytes + 256, bytes + 260)), "0C000000");
}

TEST(RC5Expansion, OutOfRangeInputsAreCutToTheirLimits) {
    RandomBytes random(53);
    const Bytes key = random(300);
    const Bytes first256(key.begin(), key.begin() + 256);
    EXPECT_TRUE(SameKey(ExpandKey(key, 20), ExpandKey(first256, 20)));
    EXPECT_TRUE(SameKey(ExpandKey(first256, 40), ExpandKey(first256, 31)));
    EXPECT_EQ(ExpandKey(first256, 40).Rounds, 31);
    EXPECT_TRUE(SameKey(ExpandKey(first256, -5), ExpandKey(first256, 0)));
    // An empty key is one zero word, like a key of up to four zero bytes.
    RC5ExtendedKey empty;
    RC5KeySetup(nullptr, 0, 12, &empty);
    EXPECT_TRUE(SameKey(empty, ExpandKey(Bytes(4, 0), 12)));
    EXPECT_EQ(ToHex(Encrypt(empty, Bytes(8, 0))),
              ToHex(Encrypt(ExpandKey(Bytes{0}, 12), Bytes(8, 0))));
}

TEST(RC5Block, DecryptionInvertsEncryptionForEveryKeyLengthAndRoundCount) {
    RandomBytes random(54);
    for (int keyLen = 0; keyLen <= 256; ++keyLen) {
        const RC5ExtendedKey extKey = ExpandKey(random(keyLen), keyLen % 32);
        const Bytes plain = random(8);
        EXPECT_EQ(Decrypt(extKey, Encrypt(extKey, plain)), plain) << keyLen;
    }
}

TEST(RC5Block, ADamagedRoundCountNeverReadsPastTheTable) {
    RandomBytes random(55);
    RC5ExtendedKey extKey = ExpandKey(random(16), 31), damaged = extKey;
    damaged.Rounds = -1;
    const Bytes plain = random(8);
    EXPECT_EQ(Encrypt(damaged, plain), Encrypt(extKey, plain));
    EXPECT_EQ(Decrypt(damaged, plain), Decrypt(extKey, plain));
}

// The ECB runs keep four blocks in flight: for round counts at both ends and every block count up
// to past two groups they equal the block functions, in place and off alignment.
TEST(RC5Block, RunsOfBlocksEqualTheBlockFunctions) {
    RandomBytes random(12);
    for (int32_t rounds : {0, 12, 31}) {
        Bytes extKey(sizeof(RC5ExtendedKey));
        RC5KeySetup(random(16).data(), 16, rounds, extKey.data());
        for (uint32_t count = 0; count <= 11; ++count) {
            SCOPED_TRACE("rounds " + std::to_string(rounds) + ", " + std::to_string(count) + " blocks");
            ExpectRunEqualsBlocks(extKey, RC5BlockEncrypt, RC5BlockDecrypt, RC5ECBEncrypt, RC5ECBDecrypt,
                                  random(8 * count));
        }
    }
}
