// SAFER K and SK: the published values, Crypto++ on random input, the extended-key layout, a
// round count read back from a damaged extended key, and the runs of blocks (on the vector code
// where this processor has it) against the block functions.
#include <cryptopp/safer.h>

#include "CipherTestData.h"
#include "Safer.h"

using namespace kx;

namespace {

Bytes ExpandSaferKey(const Bytes& key, int32_t rounds, bool strengthened) {
    Bytes extKey(sizeof(SaferExtendedKey), 0xA5);  // marks the bytes that must stay unwritten
    SaferKeySetup(key.data(), extKey.data(), rounds, strengthened);
    return extKey;
}

template <class Cipher>
void ExpectMatchesCryptopp(const Bytes& key, const Bytes& plain, int rounds, bool strengthened) {
    SCOPED_TRACE("key " + ToHex(key) + " block " + ToHex(plain) + " rounds " +
                 std::to_string(rounds));
    const Bytes extKey = ExpandSaferKey(key, rounds, strengthened);
    Bytes block = plain, oracle(8);
    SaferBlockEncrypt(extKey.data(), block.data());
    typename Cipher::Encryption(key.data(), key.size(), rounds)
        .ProcessBlock(plain.data(), oracle.data());
    ASSERT_EQ(block, oracle);
    typename Cipher::Decryption(key.data(), key.size(), rounds)
        .ProcessBlock(block.data(), oracle.data());
    ASSERT_EQ(oracle, plain);
    SaferBlockDecrypt(extKey.data(), block.data());
    ASSERT_EQ(block, plain);
}

}  // namespace

// The file holds, four records each: K-64 with 6 rounds, K-128 with 12, SK-64 with 6, SK-128 with
// 10. A 64-bit key is the 128-bit key with two equal halves.
TEST(Safer, ReproducesPublishedValues) {
    struct Group {
        int rounds;
        bool strengthened;
    };
    const Group groups[] = {{6, false}, {12, false}, {6, true}, {10, true}};
    const auto vectors = ReadVectors("ciphers/saferval.dat");
    ASSERT_EQ(vectors.size(), 16u);
    for (size_t i = 0; i < vectors.size(); ++i) {
        const Group& group = groups[i / 4];
        const Bytes given = vectors[i].Hex("Key");
        Bytes key = given;
        if (given.size() == 8) key.insert(key.end(), given.begin(), given.end());
        const Bytes extKey = ExpandSaferKey(key, group.rounds, group.strengthened);
        ExpectKnownAnswer(extKey, SaferBlockEncrypt, SaferBlockDecrypt, vectors[i]);
        // Nine copies in one run: a group of eight and one block alone.
        ExpectKnownAnswerAsRun(extKey, SaferECBEncrypt, SaferECBDecrypt, vectors[i], 9);
    }
}

TEST(Safer, EqualsCryptoppOnRandomKeysAndBlocksForEveryRoundCount) {
    RandomBytes random;
    for (int rounds = 1; rounds <= 13; ++rounds) {
        for (int i = 0; i < 15; ++i) {
            ExpectMatchesCryptopp<CryptoPP::SAFER_K>(random(16), random(8), rounds, false);
            ExpectMatchesCryptopp<CryptoPP::SAFER_SK>(random(16), random(8), rounds, true);
        }
    }
}

TEST(Safer, ExtendedKeyHoldsRoundCountThenSubkeysAndNothingBeyond) {
    RandomBytes random;
    const Bytes key = random(16);
    const Bytes keyHigh(key.begin() + 8, key.end());
    struct Case {
        int32_t requested, used;
    };
    for (const Case c :
         {Case{0, 0}, Case{6, 6}, Case{13, 13}, Case{14, 13}, Case{255, 13}, Case{-1, 0}}) {
        SCOPED_TRACE("rounds " + std::to_string(c.requested));
        const Bytes k128 = ExpandSaferKey(key, c.requested, false);
        const Bytes sk128 = ExpandSaferKey(key, c.requested, true);
        const size_t written = 1 + 8 * (2 * c.used + 1);  // the round byte and K1 to K(2r+1)
        const auto slice = [](const Bytes& b, size_t from, size_t to) {
            return Bytes(b.begin() + from, b.begin() + to);
        };
        for (const Bytes& extKey : {k128, sk128}) {
            EXPECT_EQ(extKey[0], c.used);
            EXPECT_EQ(slice(extKey, 1, 9), keyHigh);  // K1
            EXPECT_EQ(slice(extKey, written, extKey.size()), Bytes(extKey.size() - written, 0xA5));
        }
        if (c.used > 0) {
            EXPECT_NE(slice(k128, 9, written), slice(sk128, 9, written));
        }
    }
}

TEST(Safer, DecryptionInvertsEncryptionForEveryRoundCount) {
    RandomBytes random;
    for (int rounds = 0; rounds <= 13; ++rounds) {
        for (bool strengthened : {false, true}) {
            const Bytes extKey = ExpandSaferKey(random(16), rounds, strengthened);
            const Bytes plain = random(8);
            Bytes block = plain;
            SaferBlockEncrypt(extKey.data(), block.data());
            EXPECT_NE(block, plain);
            SaferBlockDecrypt(extKey.data(), block.data());
            EXPECT_EQ(block, plain) << "rounds " << rounds;
        }
    }
}

// A round byte above 13 in a caller's buffer runs 13 rounds and reads nothing past the 217 bytes.
TEST(Safer, RoundCountAboveThirteenInExtendedKeyRunsThirteenRounds) {
    RandomBytes random;
    Bytes extKey = ExpandSaferKey(random(16), 13, true);
    const Bytes plain = random(8);
    Bytes expected = plain;
    SaferBlockEncrypt(extKey.data(), expected.data());
    extKey[0] = 0xFF;
    Bytes block = plain;
    SaferBlockEncrypt(extKey.data(), block.data());
    EXPECT_EQ(block, expected);
    SaferBlockDecrypt(extKey.data(), block.data());
    EXPECT_EQ(block, plain);
}

// Runs of every length up to a few groups of eight, in place and into another buffer, for every
// round count (and a damaged one): each block as the block functions make it.
TEST(Safer, RunsOfBlocksEqualTheBlockFunctions) {
    RandomBytes random;
    for (int rounds = 0; rounds <= 14; ++rounds) {
        for (bool strengthened : {false, true}) {
            Bytes extKey = ExpandSaferKey(random(16), rounds, strengthened);
            if (rounds == 14) extKey[0] = 0xFF;  // runs 13 rounds
            for (uint32_t count : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 100u}) {
                SCOPED_TRACE("rounds " + std::to_string(rounds) + ", " + std::to_string(count) + " blocks");
                ExpectRunEqualsBlocks(extKey, SaferBlockEncrypt, SaferBlockDecrypt, SaferECBEncrypt, SaferECBDecrypt,
                                      random(8 * count));
            }
        }
    }
}
