// Giants to and from hexadecimal text: hand-picked texts, round trips against GMP up to the
// record's capacity, the 4096-byte limit and malformed text.
#include <gmp.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "GiantTestSupport.h"
#include "KXGtMath.h"
#include "SysUtils.h"

namespace kx::test {
namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// GMP's hex of a positive value, padded to eight digits per 32-bit digit as whole digits are written.
std::string WholeDigitHex(const Mpz& z) {
    std::string hex = Upper(z.hex());
    const size_t width = 8 * static_cast<size_t>(DigitCount(z));
    return std::string(width - hex.size(), '0') + hex;
}

TEST(GiantToHex, HandPickedValues) {
    struct Case {
        const char* value;
        bool leadingZero;
        const char* expected;
    };
    const Case cases[] = {
        {"0", false, ""},
        {"0", true, ""},
        {"1", false, "00000001"},
        {"1", true, "00000001"},  // already begins with 00
        {"80000000", false, "80000000"},
        {"80000000", true, "0080000000"},
        {"100000000", false, "0000000100000000"},
        {"ffffffffffffffff", false, "FFFFFFFFFFFFFFFF"},
        {"abcdef0123456789", true, "00ABCDEF0123456789"},
        {"-1", false, ""},
        {"-80000000", true, ""},
    };
    for (const Case& c : cases) {
        GiantPtr g = GiantOf(Mpz(c.value));
        std::string out = "stale";
        PoolDepthProbe probe;
        GiantIntToHex(g.get(), c.leadingZero, out);
        EXPECT_EQ(out, c.expected) << c.value << (c.leadingZero ? " with leading zero" : "");
        EXPECT_EQ(ToMpz(g.get()), Mpz(c.value));
        EXPECT_TRUE(probe.Unchanged());
    }
    std::string out = "stale";
    GiantIntToHex(nullptr, true, out);
    EXPECT_EQ(out, "");
}

TEST(GiantFromHex, HandPickedTexts) {
    GiantPtr g = MakeGiant();
    HexToGiantInt("0102030405", g.get());
    EXPECT_EQ(g->sign, 2);
    EXPECT_EQ(g->digits[0], 0x02030405u);
    EXPECT_EQ(g->digits[1], 0x01u);
    EXPECT_TRUE(IsWellFormed(g.get()));

    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"ABC", "abc"},             // odd length: a leading 0 is implied
        {"abc", "abc"},             // either case
        {"", "0"},
        {"00", "0"},
        {"0000000000000000FF", "ff"},  // leading zero bytes are dropped
        {"0000000100000000", "100000000"},
        {"FFFFFFFF", "ffffffff"},
        {"123456789", "123456789"},
    };
    for (const Case& c : cases) {
        GiantPtr h = GiantOf(Mpz("123456789abcdef0123456789abcdef"));  // old digits to clear
        PoolDepthProbe probe;
        HexToGiantInt(c.text, h.get());
        EXPECT_EQ(ToMpz(h.get()), Mpz(c.expected)) << c.text;
        EXPECT_TRUE(IsWellFormed(h.get())) << c.text;
        EXPECT_TRUE(probe.Unchanged());
    }
}

TEST(GiantHex, RoundTripsAgreeWithGmp) {
    RandomOperands random(303);
    GiantPtr g = MakeGiant();
    for (int i = 0; i < 300; ++i) {
        const Mpz value = random.magnitude(random.digits(1024));
        FromMpz(value, g.get());
        std::string out;
        GiantIntToHex(g.get(), false, out);
        ASSERT_EQ(out, WholeDigitHex(value));
        std::string withZero;
        GiantIntToHex(g.get(), true, withZero);
        ASSERT_EQ(withZero, out.compare(0, 2, "00") == 0 ? out : "00" + out);

        // GMP's shortest text, odd lengths included, in lower case half the time.
        std::string text = value.hex();
        if (i % 2 == 0) text = Upper(text);
        HexToGiantInt(text, g.get());
        ASSERT_EQ(ToMpz(g.get()), value) << text;
        ASSERT_TRUE(IsWellFormed(g.get()));
        HexToGiantInt(out, g.get());
        ASSERT_EQ(ToMpz(g.get()), value);
        ASSERT_TRUE(IsWellFormed(g.get()));
    }
}

TEST(GiantFromHex, TextUpToTheRecordsCapacity) {
    GiantPtr g = MakeGiant();
    const std::string full(8192, 'F');  // 4096 bytes: the whole record
    HexToGiantInt(full, g.get());
    EXPECT_EQ(g->sign, 1024);
    EXPECT_EQ(bitlen(g.get()), 32768);
    std::string out;
    GiantIntToHex(g.get(), false, out);
    EXPECT_EQ(out, full);

    // One digit more, even a leading zero, would decode beyond the record.
    for (const std::string& text : {std::string(8193, 'F'), "0" + full, "00" + full, std::string(20000, '1')}) {
        itog(5, g.get());
        PoolDepthProbe probe;
        EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { HexToGiantInt(text, g.get()); }),
                  "Assignment overflow in HexToGiantInt");
        EXPECT_TRUE(IsWellFormed(g.get()));
        EXPECT_TRUE(probe.Unchanged());
    }
}

TEST(GiantFromHex, MalformedTextRaisesTheConversionErrorAndLeavesZero) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"12G4", "'$G4' is not a valid integer value"},
        {"FFFFFFFFFFFFFFFFFFFFFFZZ", "'$ZZ' is not a valid integer value"},  // after bytes decoded
        {"ABZ", "'$BZ' is not a valid integer value"},                       // odd: read as 0ABZ
        {"0x10", "'$0x' is not a valid integer value"},
        {"12 34", "'$2 ' is not a valid integer value"},  // odd: read as 012 34
    };
    for (const Case& c : cases) {
        GiantPtr g = GiantOf(Mpz("123456789abcdef0123456789abcdef"));
        PoolDepthProbe probe;
        EXPECT_EQ(kxtest::ErrorText<vcl::EConvertError>([&] { HexToGiantInt(c.text, g.get()); }), c.message)
            << c.text;
        EXPECT_TRUE(iszero(g.get())) << c.text;
        EXPECT_TRUE(IsWellFormed(g.get())) << c.text;
        EXPECT_TRUE(probe.Unchanged());
    }
}

}  // namespace
}  // namespace kx::test
