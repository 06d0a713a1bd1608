// Hex strings: known cases, the odd-length and reverse rules, the conversion error, and comparison
// with OpenSSL's hex codec on random data, also for hostile text.
#include "TestErrors.h"
#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <random>
#include <vector>

#include "KXUtils.h"

using namespace kx;

namespace {

// Each int is cast to one char, so expected values can hold bytes such as 0x00 or 0xFF that are
// awkward in string literals; for example {0x0A, 0xFF} gives a two-character string.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// OpenSSL's upper-case hex with ":" separators, separators removed.
std::string OpenSSLHex(const std::vector<uint8_t>& data) {
    // Empty data returns empty text without calling OpenSSL, matching what BytesToHexStr gives for
    // a zero count.
    if (data.empty()) return "";
    // The buffer OpenSSL returns is held here and freed after copying; for example bytes 0A FF
    // come back as "0A:FF" and leave the loop as "0AFF".
    char* text = OPENSSL_buf2hexstr(data.data(), static_cast<long>(data.size()));
    std::string hex;
    for (const char* p = text; *p; ++p)
        if (*p != ':') hex += *p;
    OPENSSL_free(text);
    return hex;
}

// Each byte takes the low 8 bits of one generator output, so a fixed seed gives the same data on
// every run.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t count) {
    std::vector<uint8_t> data(count);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    return data;
}

}  // namespace

TEST(BytesToHexStr, WritesUpperCaseDigitsInBufferOrderOrReversed) {
    const uint8_t data[] = {0x0A, 0xFF, 0x01};
    // Reversing swaps the byte order, not the digit order: 0A FF 01 becomes 01FF0A, with each byte
    // still written high digit first.
    EXPECT_EQ(BytesToHexStr(data, 3), "0AFF01");
    EXPECT_EQ(BytesToHexStr(data, 3, true), "01FF0A");
    EXPECT_EQ(BytesToHexStr(data, 1), "0A");
}

TEST(BytesToHexStr, NoDataGivesEmptyText) {
    const uint8_t data[] = {1};
    // A null buffer, a zero count and a negative count all give empty text, whatever the count
    // says.
    EXPECT_EQ(BytesToHexStr(nullptr, 5), "");
    EXPECT_EQ(BytesToHexStr(data, 0), "");
    EXPECT_EQ(BytesToHexStr(data, -1), "");
}

TEST(HexStrNeedBytes, CountsHalfTheDigitsRoundedUp) {
    // The count is (digits + 1) / 2, so "ABC" needs 2 bytes, the last of them holding a single
    // digit.
    const std::pair<std::string, int> cases[] = {
        {"", 0}, {"A", 1}, {"AB", 1}, {"ABC", 2}, {"ABCD", 2}};
    for (const auto& [text, need] : cases) EXPECT_EQ(HexStrNeedBytes(text), need) << text;
}

// Odd text is padded on the side read last: forward, "ABC" reads AB and then C as C0; reversed, it
// is read from its end as BC and then A as 0A.
TEST(HexStrToStr, ReadsEitherCaseAndPadsOddTextOnTheReadingSide) {
    struct Case {
        std::string hex;
        bool reverse;
        std::string bytes;
    };
    const Case cases[] = {
        {"0aFf", false, Bytes({0x0A, 0xFF})},
        {"0aFf", true, Bytes({0xFF, 0x0A})},
        {"ABC", false, Bytes({0xAB, 0xC0})},
        {"ABC", true, Bytes({0xBC, 0x0A})},
        {"7", false, Bytes({0x70})},
        {"7", true, Bytes({0x07})},
        {"", false, ""},
        {"00112233445566778899aabbccddeeff", false,
         Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                0xEE, 0xFF})},
    };
    for (const auto& c : cases) EXPECT_EQ(HexStrToStr(c.hex, c.reverse), c.bytes) << c.hex;
}

TEST(HexStrToBytes, FillsExactlyTheNeededBytesOfTheDestination) {
    // Filling dest with 0xEE shows any byte written past the needed count.
    uint8_t dest[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // "123" needs two bytes; read reversed it gives 23 then 01, and dest[2] must keep its 0xEE.
    HexStrToBytes("123", dest, true);
    EXPECT_EQ(dest[0], 0x23);
    EXPECT_EQ(dest[1], 0x01);
    EXPECT_EQ(dest[2], 0xEE);
    // Empty text writes nothing, and a null destination neither writes nor raises, so dest[0]
    // still holds 0x23 below.
    HexStrToBytes("", dest);
    HexStrToBytes("ABCD", nullptr);  // no destination: nothing happens
    EXPECT_EQ(dest[0], 0x23);
}

// The message quotes the failing pair after a '$'; for "AABBx" the odd last digit is padded to
// "x0" before parsing. Spaces, a '+' sign and an embedded NUL are refused, so pairs are not read
// by a lenient integer parser.
TEST(HexStrToBytes, BadPairRaisesConversionErrorNamingThePairAfterWritingTheGoodOnes) {
    struct Case {
        std::string hex;
        std::string message;
    };
    const Case cases[] = {
        {"0G", "'$0G' is not a valid integer value"},
        {"AABBx", "'$x0' is not a valid integer value"},
        {"AA1 ", "'$1 ' is not a valid integer value"},
        {" AA", "'$ A' is not a valid integer value"},
        {"+1", "'$+1' is not a valid integer value"},
        {std::string("A\0", 2), std::string("'$A") + '\0' + "' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        // Four bytes give room for the largest case, "AABBx", which needs three.
        uint8_t dest[4] = {0, 0, 0, 0};
        EXPECT_EQ(kxtest::ErrorText<vcl::EConvertError>([&] { HexStrToBytes(c.hex, dest); }), c.message);
    }
    // The destination holds exactly the three needed bytes; AA and BB are written before the third
    // pair fails, so a failure leaves a partly filled destination.
    uint8_t dest[3] = {0, 0, 0};
    EXPECT_THROW(HexStrToBytes("AABBx", dest), vcl::EConvertError);
    EXPECT_EQ(dest[0], 0xAA);
    EXPECT_EQ(dest[1], 0xBB);
    // HexStrToStr raises the same error type as HexStrToBytes.
    EXPECT_THROW(HexStrToStr("0G"), vcl::EConvertError);
}

TEST(IsHexStr, AcceptsOnlyHexDigitsOfEitherCase) {
    // Empty text counts as hex, while "0x" and "$" prefixes, separators, an embedded NUL and a
    // byte above 0x7F are all refused.
    const std::pair<std::string, bool> cases[] = {
        {"", true},      {"0123456789abcdefABCDEF", true},
        {"0G", false},   {"0A 1B", false},
        {"0x1F", false}, {"$1F", false},
        {"A:B", false},  {std::string("A\0", 2), false},
        {"\xC1", false},
    };
    for (const auto& [text, hex] : cases) EXPECT_EQ(IsHexStr(text), hex) << text;
}

TEST(StrToHexStr, EncodesTheStringsBytesLikeBytesToHexStr) {
    EXPECT_EQ(StrToHexStr("abc"), "616263");
    // Reversing reverses the characters: "abc" gives 63 62 61.
    EXPECT_EQ(StrToHexStr("abc", true), "636261");
    // A NUL byte is encoded as 00 like any other, so the string's length, not its first NUL, sets
    // how much is encoded.
    EXPECT_EQ(StrToHexStr(Bytes({0x00, 0xFF})), "00FF");
    EXPECT_EQ(StrToHexStr(""), "");
}

TEST(BytesToStr, CopiesTheBufferInOrderOrReversed) {
    const uint8_t data[] = {0x00, 'a', 0xFF};
    EXPECT_EQ(BytesToStr(data, 3), Bytes({0x00, 'a', 0xFF}));
    EXPECT_EQ(BytesToStr(data, 3, true), Bytes({0xFF, 'a', 0x00}));
    EXPECT_EQ(BytesToStr(data, 0), "");
    // A null buffer gives empty text even with a positive count.
    EXPECT_EQ(BytesToStr(nullptr, 4), "");
}

TEST(HexConversions, MatchOpenSSLOnRandomData) {
    // The fixed seed makes all 300 rounds reproducible; lengths come from rng() % 70, so empty
    // data from 0 to 69 bytes comes up too.
    std::mt19937 rng(20261216);
    for (int round = 0; round < 300; ++round) {
        const auto data = RandomBytes(rng, rng() % 70);
        const auto length = static_cast<int32_t>(data.size());
        const std::string hex = OpenSSLHex(data);
        ASSERT_EQ(BytesToHexStr(data.data(), length), hex);

        // The reversed output is checked against OpenSSL's encoding of the bytes in reverse order.
        std::vector<uint8_t> reversed(data.rbegin(), data.rend());
        ASSERT_EQ(BytesToHexStr(data.data(), length, true), OpenSSLHex(reversed));

        const std::string bytes(data.begin(), data.end());
        // Lower-casing OpenSSL's upper-case hex checks that decoding takes lower-case digits too.
        std::string lower = hex;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_EQ(HexStrToStr(lower), bytes);
        ASSERT_EQ(HexStrToStr(hex, true), std::string(reversed.begin(), reversed.end()));
        ASSERT_EQ(BytesToStr(data.data(), length, true),
                  std::string(reversed.begin(), reversed.end()));
    }
}

// Hostile text, sized exactly so that a read past its end lands outside the allocation: a text is
// decoded exactly when it is hex, and raises the conversion error otherwise.
TEST(HexConversions, HostileTextIsDecodedOnlyWhenItIsHex) {
    std::mt19937 rng(7);
    const std::string hexDigits = "0123456789abcdefABCDEF";
    // These non-hex characters are mixed in about once every 64 characters, so many texts fail on
    // just one character.
    const std::string others = "gG $x:\r\n\x80";
    int decoded = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (size_t length = rng() % 48; length > 0; --length) {
            // Every third round uses fully random bytes, which are mostly refused.
            if (round % 3 == 0)
                text += static_cast<char>(rng());
            else if (rng() % 64 == 0)
                text += others[rng() % others.size()];
            else
                text += hexDigits[rng() % hexDigits.size()];
        }
        // This asks for capacity equal to the size, so a read past the text's end leaves the
        // allocation where a memory checker can see it.
        text.shrink_to_fit();

        const bool hex = IsHexStr(text);
        // OPENSSL_hexstr2buf takes only whole pairs, so odd text gets a trailing '0', matching
        // HexStrToStr's padding on the right ("ABC" reads as AB C0).
        const std::string padded = text.size() % 2 ? text + "0" : text;
        long decodedLength = 0;
        unsigned char* expected =
            hex && !padded.empty() ? OPENSSL_hexstr2buf(padded.c_str(), &decodedLength) : nullptr;
        try {
            const std::string bytes = HexStrToStr(text);
            ASSERT_TRUE(hex) << text;
            if (expected)
                ASSERT_EQ(bytes, std::string(reinterpret_cast<char*>(expected), decodedLength));
            else
                ASSERT_EQ(bytes, "");
            ++decoded;
        } catch (const vcl::EConvertError&) {
            ASSERT_FALSE(hex) << text;
            ++refused;
        }
        // The OpenSSL buffer is released here after both the decoded and the refused path.
        OPENSSL_free(expected);
    }
    // Requiring over 1000 of each kind keeps the test meaningful: the mix must produce plenty of
    // both accepted and refused texts.
    EXPECT_GT(decoded, 1000);
    EXPECT_GT(refused, 1000);
}
