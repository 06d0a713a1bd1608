// Key bit values and key-pair encodings: minimal INTEGERs, tolerant reading, OpenSSL's reading of
// what the kit writes.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "RSATestSupport.h"

using namespace kx;
using namespace rsatest;

TEST(RSAKeyCoding, IntegersAreWrittenInMinimalForm) {
    struct Case {
        const char* number;
        const char* content;
    } cases[] = {
        {"", ""},           {"0", "00"},          {"0000", "00"},     {"010001", "010001"},
        {"00010001", "010001"}, {"00000011", "11"}, {"80", "0080"},     {"00000080", "0080"},
        {"7F", "7F"},       {"C3", "00C3"},       {"00C3", "00C3"},   {"0000C3", "00C3"},
        {"abc", "0ABC"},    {"3", "03"},          {"ff00", "00FF00"},
    };
    for (const Case& c : cases) EXPECT_EQ(MinimalIntegerHex(c.number), c.content) << c.number;
}

TEST(RSAKeyCoding, KeyBitValueIsASequenceOfTwoIntegers) {
    EXPECT_EQ(RSAKeyToBitStr("00C3", "03"), "3007020200C3020103");
    // The exponent 65537 takes three octets, a modulus with its top bit set one zero octet.
    EXPECT_EQ(RSAKeyToBitStr("000000C3", "00010001"), "3009020200C30203010001");
    EXPECT_EQ(RSAKeyToBitStr("", ""), "");

    String n, e;
    BitStrToRSAKey("3007020200c3020103", n, e);
    EXPECT_EQ(n, "00C3");
    EXPECT_EQ(e, "03");
    BitStrToRSAKey("", n, e);
    EXPECT_EQ(n, "");
    EXPECT_EQ(e, "");
    // Extra elements are ignored; fewer than two raise the list-index error.
    BitStrToRSAKey("300902010502010702010B", n, e);
    EXPECT_EQ(n + e, "0507");
    EXPECT_THROW(BitStrToRSAKey("3003020105", n, e), vcl::EListError);
}

TEST(RSAKeyCoding, OpenSSLReadsAPublicKeyBitValueAsRSAPublicKey) {
    // Moduli with and without their top bit set, exponents small and large.
    struct Case {
        const char* n;
        const char* e;
    } cases[] = {
        {"00C7F1A2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E6F708192A3B4C5D6E7F80"
         "91A2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E6F708192A3B4C5D6E7F8091A2B"
         "3C4D5E6F708192A3B4C5D6E7F8091A2B3C4D5E6F708192A3B4C5D6E7F809",
         "00010001"},
        {"5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A"
         "5A5A5A5A5A5A5A5A5A5A5A5A5B",
         "00000011"},
        {"00E1E2E3E4E5E6E7E8E9EAEBECEDEEEFF0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF00112233445566778899AABBCCDDEEFF0011223"
         "3445566778899AABBCCDDEEFF",
         "F1E2D3C4B5A697887766554433221101"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> der = kxtest::FromHex(RSAKeyToBitStr(c.n, c.e));
        const unsigned char* p = der.data();
        PKey key(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size())));
        ASSERT_TRUE(key) << c.n;
        EXPECT_EQ(p, der.data() + der.size());
        EXPECT_EQ(OpenSSLNumber(key.get(), OSSL_PKEY_PARAM_RSA_N), NumberHex(std::string(c.n)));
        EXPECT_EQ(OpenSSLNumber(key.get(), OSSL_PKEY_PARAM_RSA_E), NumberHex(std::string(c.e)));
    }
}

TEST(RSAKeyCoding, KeyPairHoldsVersionNumbersAndCRTValues) {
    // p = 61, q = 53, e = 17: n = 3233, d = 2753, dP = 53, dQ = 49, qInv = 38.
    const String der = RSAKeyPairToBitStr("0CA1", "11", "0AC1", "3D", "35");
    EXPECT_EQ(der, "301D02010002020CA102011102020AC102013D020135020135020131020126");
    String n, e, d, p, q;
    BitStrToRSAKeyPair(der, n, e, d, p, q);
    EXPECT_EQ(n + "," + e + "," + d + "," + p + "," + q, "0CA1,11,0AC1,3D,35");

    // Without primes there are six INTEGERs, the primes without content; without d no CRT exponents.
    EXPECT_EQ(RSAKeyPairToBitStr("0CA1", "11", "0AC1", "", ""), "301202010002020CA102011102020AC102000200");
    EXPECT_EQ(RSAKeyPairToBitStr("0CA1", "11", "", "3D", "35"), "301502010002020CA1020111020002013D020135020126");
    EXPECT_EQ(RSAKeyPairToBitStr("", "", "", "", ""), "");
    BitStrToRSAKeyPair("", n, e, d, p, q);
    EXPECT_EQ(n + e + d + p + q, "");
    EXPECT_THROW(BitStrToRSAKeyPair("300F020100020105020103020107020102", n, e, d, p, q), vcl::EListError);
}
