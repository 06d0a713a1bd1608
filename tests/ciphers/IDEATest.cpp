// IDEA: the published values, Crypto++ on random and edge-value input, the extended-key layout,
// and the runs of blocks (on the vector code where this processor has it) against the block
// functions.
#include <cryptopp/idea.h>

#include "CipherTestData.h"
#include "IDEA.h"

using namespace kx;

namespace {

Bytes ExpandIdeaKey(const Bytes& key) {
    Bytes extKey(sizeof(IdeaExtendedKey), 0xA5);  // marks the words that must stay unwritten
    IdeaKeySetup(key.data(), extKey.data());
    return extKey;
}

uint32_t ExtKeyWord(const Bytes& extKey, int word) {
    return extKey[2 * word] | (extKey[2 * word + 1] << 8);
}

// Encrypts with the kit and with Crypto++, decrypts with both, and checks all four results.
void ExpectMatchesCryptopp(const Bytes& key, const Bytes& plain) {
    SCOPED_TRACE("key " + ToHex(key) + " block " + ToHex(plain));
    const Bytes extKey = ExpandIdeaKey(key);
    Bytes block = plain, oracle(8);
    IdeaBlockEncrypt(extKey.data(), block.data());
    CryptoPP::IDEA::Encryption(key.data(), key.size()).ProcessBlock(plain.data(), oracle.data());
    EXPECT_EQ(block, oracle);
    CryptoPP::IDEA::Decryption(key.data(), key.size()).ProcessBlock(block.data(), oracle.data());
    IdeaBlockDecrypt(extKey.data(), block.data());
    EXPECT_EQ(block, plain);
    EXPECT_EQ(oracle, plain);
}

}  // namespace

TEST(IDEA, ReproducesPublishedValues) {
    const auto vectors = ReadVectors("ciphers/ideaval.dat");
    ASSERT_EQ(vectors.size(), 11u);
    for (const auto& v : vectors) {
        const Bytes extKey = ExpandIdeaKey(v.Hex("Key"));
        ExpectKnownAnswer(extKey, IdeaBlockEncrypt, IdeaBlockDecrypt, v);
        // A group of 64 for the vector code and one block alone.
        ExpectKnownAnswerAsRun(extKey, IdeaECBEncrypt, IdeaECBDecrypt, v, 65);
    }
}

TEST(IDEA, EqualsCryptoppOnRandomKeysAndBlocks) {
    RandomBytes random;
    for (int i = 0; i < 300; ++i) ExpectMatchesCryptopp(random(16), random(8));
}

// Zero words stand for 65536 in the multiplications, and 0 and 1 are their own inverses; random
// input almost never reaches them.
TEST(IDEA, EqualsCryptoppOnKeysAndBlocksOfEdgeWords) {
    const char* words[] = {"0000", "0001", "FFFF", "8000"};
    RandomBytes random;
    for (const char* keyWord : words) {
        for (const char* blockWord : words) {
            std::string key, block;
            for (int i = 0; i < 8; ++i) key += keyWord;
            for (int i = 0; i < 4; ++i) block += blockWord;
            ExpectMatchesCryptopp(FromHex(key), FromHex(block));
            ExpectMatchesCryptopp(random(16), FromHex(block));
            ExpectMatchesCryptopp(FromHex(key), random(8));
        }
    }
}

TEST(IDEA, ExtendedKeyHoldsBothSubkeyTablesAndLeavesTheirSpareWords) {
    const Bytes key = FromHex("0005000A000F00140019001E00230028");
    const Bytes extKey = ExpandIdeaKey(key);
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ(ExtKeyWord(extKey, w), uint32_t(key[2 * w] << 8 | key[2 * w + 1]));
    // The decryption table opens with the inverses of the output transformation's Z49 to Z52.
    const auto times = [](uint64_t a, uint64_t b) {
        return (a ? a : 65536) * (b ? b : 65536) % 65537;
    };
    EXPECT_EQ(times(ExtKeyWord(extKey, 53), ExtKeyWord(extKey, 48)), 1u);
    EXPECT_EQ((ExtKeyWord(extKey, 54) + ExtKeyWord(extKey, 49)) & 0xFFFF, 0u);
    EXPECT_EQ((ExtKeyWord(extKey, 55) + ExtKeyWord(extKey, 50)) & 0xFFFF, 0u);
    EXPECT_EQ(times(ExtKeyWord(extKey, 56), ExtKeyWord(extKey, 51)), 1u);
    EXPECT_EQ(ExtKeyWord(extKey, 52), 0xA5A5u);
    EXPECT_EQ(ExtKeyWord(extKey, 105), 0xA5A5u);
}

// Runs of 0 to 100 blocks (a group of 64 for the vector code and the single blocks around it) on
// random keys, and on keys and data of the edge words: 0 (65536) in a factor, its inverse 0, and 1
// and FFFF beside them. The all-zero key makes every multiplication subkey 0.
TEST(IDEA, RunsOfBlocksEqualTheBlockFunctions) {
    const uint8_t edgeWords[][2] = {{0x00, 0x00}, {0x00, 0x01}, {0xFF, 0xFF}};
    RandomBytes random;
    // Bytes whose 16-bit words are edge words where the random choice falls below Share in 8.
    const auto withEdgeWords = [&](size_t byteLen, int share) {
        Bytes bytes = random(byteLen);
        for (size_t i = 0; i + 1 < byteLen; i += 2) {
            if (random.Between(0, 7) >= share) continue;
            const auto& word = edgeWords[random.Between(0, 2)];
            bytes[i] = word[0];
            bytes[i + 1] = word[1];
        }
        return bytes;
    };
    const Bytes keys[] = {random(16), random(16), Bytes(16, 0x00), FromHex("00010001000100010001000100010001"),
                          FromHex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), withEdgeWords(16, 4), withEdgeWords(16, 4)};
    for (const Bytes& key : keys) {
        const Bytes extKey = ExpandIdeaKey(key);
        for (uint32_t count = 0; count <= 100; ++count) {
            SCOPED_TRACE("key " + ToHex(key) + ", " + std::to_string(count) + " blocks");
            ExpectRunEqualsBlocks(extKey, IdeaBlockEncrypt, IdeaBlockDecrypt, IdeaECBEncrypt, IdeaECBDecrypt,
                                  withEdgeWords(8 * count, count % 3 == 0 ? 0 : 3));
        }
    }
}
