// The shortcuts between Base64 text and hex strings.
#include "TestErrors.h"
#include <gtest/gtest.h>

#include "Base64.h"

namespace {

// Every pair is checked both ways, hex to Base64 and Base64 back to hex. The empty pair covers
// empty input, and "00FF10EF" covers zero and high octets with two padding signs.
TEST(Base64Strings, ConvertBetweenHexAndBase64BothWays) {
    const struct {
        const char* hex;
        const char* base64;
    } cases[] = {{"", ""}, {"66", "Zg=="}, {"666F", "Zm8="}, {"666F6F", "Zm9v"}, {"666F6F626172", "Zm9vYmFy"},
                 {"00FF10EF", "AP8Q7w=="}};
    for (const auto& c : cases) {
        EXPECT_EQ(kx::Base64EncodeHexString(c.hex), c.base64) << c.hex;
        EXPECT_EQ(kx::Base64DecodeString(c.base64), c.hex) << c.base64;
    }
}

// Lowercase digits encode the same as uppercase ones, and decoding always gives uppercase.
TEST(Base64Strings, HexIsReadInEitherCaseAndWrittenInUpperCase) {
    EXPECT_EQ(kx::Base64EncodeHexString("00ff10ef"), "AP8Q7w==");
    EXPECT_EQ(kx::Base64DecodeString("AP8Q7w=="), "00FF10EF");
}

// The odd digit count is completed with a zero digit, so "666" is encoded as the octets 66 60.
TEST(Base64Strings, AnOddHexDigitCountEndsWithAZeroDigit) {
    EXPECT_EQ(kx::Base64EncodeHexString("666"), kx::Base64EncodeHexString("6660"));
}

TEST(Base64Strings, DecodingSkipsLineBreaks) {
    EXPECT_EQ(kx::Base64DecodeString("Zm9v\r\nYmFy\r\n"), "666F6F626172");
}

// A non-hex digit raises EConvertError. A character outside Base64 raises ErrorBase64 with its
// code in hex, which for '!' is 0x21.
TEST(Base64Strings, MalformedInputRaisesTheMatchingError) {
    EXPECT_THROW(kx::Base64EncodeHexString("66G6"), vcl::EConvertError);
    EXPECT_EQ(kxtest::ErrorText<kx::ErrorBase64>([&] { kx::Base64DecodeString("QUJD!"); }),
              "Invalid base64 character code: 0x21");
}

}  // namespace
