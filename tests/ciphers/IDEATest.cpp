// IDEA: the published values, Crypto++ on random and edge-value input, the extended-key layout.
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
    for (const auto& v : vectors) ExpectKnownAnswer(ExpandIdeaKey(v.Hex("Key")), IdeaBlockEncrypt, IdeaBlockDecrypt, v);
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
