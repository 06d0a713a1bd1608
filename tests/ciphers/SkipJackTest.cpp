// Skipjack: the NIST known answers, Crypto++ on random input, the key tables.
#include <cryptopp/skipjack.h>

#include <algorithm>

#include "CipherTestData.h"
#include "SkipJack.h"

using namespace kx;

namespace {

Bytes ExpandSkipJackKey(const Bytes& key) {
    Bytes extKey(sizeof(SkipJackExtendedKey));
    SkipJackKeySetup(key.data(), extKey.data());
    return extKey;
}

// Crypto++ holds Skipjack keys and blocks in the reverse byte order.
Bytes Reversed(Bytes bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

}  // namespace

TEST(SkipJack, ReproducesNistKnownAnswers) {
    const auto vectors = ReadVectors("ciphers/skipjack_kat.txt");
    ASSERT_EQ(vectors.size(), 81u);
    for (const auto& v : vectors)
        ExpectKnownAnswer(ExpandSkipJackKey(v.Hex("Key")), SkipJackBlockEncrypt, SkipJackBlockDecrypt, v);
}

TEST(SkipJack, EqualsCryptoppOnRandomKeysAndBlocks) {
    RandomBytes random;
    for (int i = 0; i < 300; ++i) {
        const Bytes key = random(10), plain = random(8);
        SCOPED_TRACE("key " + ToHex(key) + " block " + ToHex(plain));
        const Bytes oracleKey = Reversed(key);
        const Bytes extKey = ExpandSkipJackKey(key);
        Bytes block = plain, oracle(8);
        SkipJackBlockEncrypt(extKey.data(), block.data());
        CryptoPP::SKIPJACK::Encryption(oracleKey.data(), 10)
            .ProcessBlock(Reversed(plain).data(), oracle.data());
        ASSERT_EQ(block, Reversed(oracle));
        CryptoPP::SKIPJACK::Decryption(oracleKey.data(), 10)
            .ProcessBlock(oracle.data(), oracle.data());
        ASSERT_EQ(Reversed(oracle), plain);
        SkipJackBlockDecrypt(extKey.data(), block.data());
        ASSERT_EQ(block, plain);
    }
}

// Table i holds F[x xor key byte i] at x, and F begins A3, D7, 09, 83.
TEST(SkipJack, ExtendedKeyHoldsOneKeyedFTablePerKeyByte) {
    const Bytes key = FromHex("00998877665544332211");
    const Bytes extKey = ExpandSkipJackKey(key);
    const uint8_t fStart[] = {0xA3, 0xD7, 0x09, 0x83};
    for (int i = 0; i < 10; ++i)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(extKey[256 * i + (x ^ key[i])], fStart[x]) << "table " << i;
}
