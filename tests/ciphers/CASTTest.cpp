// CAST-128 with 16 rounds for every key length: RFC 2144 values, Crypto++ on random input, the
// extended-key layout against OpenSSL's key schedule.
#define OPENSSL_SUPPRESS_DEPRECATED  // OpenSSL's CAST key structure is our layout oracle

#include <cryptopp/cast.h>
#include <openssl/cast.h>

#include "CAST.h"
#include "CipherTestData.h"

using namespace kx;

namespace {

struct CASTResult {
    Bytes extKey = Bytes(sizeof(CASTExtendedKey));
    Bytes block;
};

CASTResult CASTEncrypt(const Bytes& key, const Bytes& plain) {
    CASTResult result;
    CASTKeySetup(key.data(), static_cast<int32_t>(key.size()), result.extKey.data());
    result.block = plain;
    CASTBlockEncrypt(result.extKey.data(), result.block.data());
    return result;
}

Bytes CryptoppEncrypt(const Bytes& key, const Bytes& plain) {
    Bytes out(8);
    CryptoPP::CAST128::Encryption(key.data(), key.size()).ProcessBlock(plain.data(), out.data());
    return out;
}

Bytes ZeroPadded(Bytes key) {
    key.resize(16);
    return key;
}

}  // namespace

TEST(CAST, ReproducesRfc2144With128BitKey) {
    const Bytes plain = FromHex("0123456789ABCDEF");
    CASTResult r = CASTEncrypt(FromHex("0123456712345678234567893456789A"), plain);
    EXPECT_EQ(ToHex(r.block), "238B4FE5847E44B2");
    CASTBlockDecrypt(r.extKey.data(), r.block.data());
    EXPECT_EQ(r.block, plain);
}

// RFC 2144 gives keys of 80 bits or less 12 rounds; here they run 16 rounds on the zero-padded key.
TEST(CAST, ShortRfcKeysRunSixteenRoundsOnTheirZeroPaddedForm) {
    struct Case {
        const char* key;
        const char* rfcTwelveRoundCipher;
    };
    const Case cases[] = {{"01234567123456782345", "EB6A711A2C02271B"},
                          {"0123456712", "7AC816D16E9B302E"}};
    const Bytes plain = FromHex("0123456789ABCDEF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Bytes key = FromHex(c.key);
        const Bytes cipher = CASTEncrypt(key, plain).block;
        EXPECT_EQ(cipher, CryptoppEncrypt(ZeroPadded(key), plain));
        EXPECT_NE(ToHex(cipher), c.rfcTwelveRoundCipher);
        EXPECT_EQ(ToHex(CryptoppEncrypt(key, plain)),
                  c.rfcTwelveRoundCipher);  // the oracle's own view
    }
}

// Every key length 0 to 16, both directions.
TEST(CAST, EqualsCryptoppOnRandomKeysAndBlocks) {
    RandomBytes random;
    for (int length = 0; length <= 16; ++length) {
        for (int i = 0; i < 25; ++i) {
            const Bytes key = random(length);
            const Bytes plain = random(8);
            SCOPED_TRACE("key " + ToHex(key) + " block " + ToHex(plain));
            // Crypto++ runs 16 rounds only for keys above 10 bytes; shorter ones equal their padded
            // form.
            const Bytes oracleKey = length > 10 ? key : ZeroPadded(key);
            CASTResult r = CASTEncrypt(key, plain);
            ASSERT_EQ(r.block, CryptoppEncrypt(oracleKey, plain));
            Bytes oraclePlain(8);
            CryptoPP::CAST128::Decryption(oracleKey.data(), oracleKey.size())
                .ProcessBlock(r.block.data(), oraclePlain.data());
            ASSERT_EQ(oraclePlain, plain);
            CASTBlockDecrypt(r.extKey.data(), r.block.data());
            ASSERT_EQ(r.block, plain);
        }
    }
}

// The layout binds: Km(i) then (Kr(i) + 16) mod 32, as OpenSSL keeps its CAST subkeys.
TEST(CAST, ExtendedKeyHoldsMaskingSubkeyAndShiftedRotationPerRound) {
    RandomBytes random;
    for (int i = 0; i < 100; ++i) {
        const Bytes key = random(random.Between(0, 16));
        SCOPED_TRACE("key " + ToHex(key));
        CAST_KEY oracle;
        CAST_set_key(&oracle, static_cast<int>(key.size()), key.data());
        const Bytes extKey = CASTEncrypt(key, random(8)).extKey;
        for (int w = 0; w < 32; ++w) {
            const uint32_t word = extKey[4 * w] | (extKey[4 * w + 1] << 8) |
                                  (extKey[4 * w + 2] << 16) | (uint32_t(extKey[4 * w + 3]) << 24);
            ASSERT_EQ(word, oracle.data[w]) << "word " << w;
        }
    }
}

TEST(CAST, KeyLengthsBeyondSixteenAndAbsentKeysAreCutOrEmpty) {
    RandomBytes random;
    const Bytes plain = random(8);
    const Bytes longKey = random(24);
    EXPECT_EQ(CASTEncrypt(longKey, plain).extKey,
              CASTEncrypt(Bytes(longKey.begin(), longKey.begin() + 16), plain).extKey);

    // No key bytes behave as the all-zero key, whether the buffer is absent or the length negative.
    const Bytes zeroKeyExt = CASTEncrypt(Bytes(16, 0), plain).extKey;
    Bytes extKey(sizeof(CASTExtendedKey));
    CASTKeySetup(nullptr, 5, extKey.data());
    EXPECT_EQ(extKey, zeroKeyExt);
    CASTKeySetup(longKey.data(), -1, extKey.data());
    EXPECT_EQ(extKey, zeroKeyExt);
    EXPECT_EQ(CASTEncrypt(Bytes(), plain).extKey, zeroKeyExt);
}
