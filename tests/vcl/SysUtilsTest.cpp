/*
 * Checks SysUtils' formatting, integer parsing and string and file-name helpers against exact
 * expected strings and exception messages, with EConvertError as the error for bad formats and bad
 * integers.
 */
#include "TestErrors.h"
#include <gtest/gtest.h>

#include "SysUtils.h"

using namespace vcl;

// Format takes an initializer_list; spell the calls out so every case reads as it would in code.
TEST(Format, ClassicPlaceholders) {
    EXPECT_EQ(Format("%s is not ready to encrypt, must have valid key", {"DES1"}),
              "DES1 is not ready to encrypt, must have valid key");
    EXPECT_EQ(Format("%d bytes, %u words", {-12, 4000000000u}), "-12 bytes, 4000000000 words");
    EXPECT_EQ(Format("%.2d%.2d%.2d%.2d%.2d%.2dZ", {1, 2, 3, 4, 5, 6}), "010203040506Z");
    // The precision after the dot is a minimum digit count: 123 keeps all three digits, and for -5
    // the sign stays outside the padding, giving "-05".
    EXPECT_EQ(Format("%.2d", {123}), "123");
    EXPECT_EQ(Format("%.2d", {-5}), "-05");
    // Hex digits come out uppercase even for %x, and -1 prints as its 32-bit pattern.
    EXPECT_EQ(Format("0x%.2x", {0x2a}), "0x2A");
    EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
    EXPECT_EQ(Format("%X", {255u}), "FF");
    EXPECT_EQ(Format("%.8x", {0xBEEFu}), "0000BEEF");
    // %f without a precision gives two decimals.
    EXPECT_EQ(Format("%f", {1.5}), "1.50");
    EXPECT_EQ(Format("%.3f", {2.0 / 3}), "0.667");
    // A width pads on the left, and '-' moves the padding to the right.
    EXPECT_EQ(Format("%5d|%-5d|", {42, 42}), "   42|42   |");
    EXPECT_EQ(Format("100%%", {}), "100%");
}

TEST(Format, IndexedArgumentsRestartTheSequence) {
    // An index sets the next argument: %1:s gives b, %0:s gives a, and the plain %s that follows
    // takes index 1, which is b again.
    EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
    EXPECT_EQ(Format("Disparity: %s <> %s (%0:s)", {"x", "y"}), "Disparity: x <> y (x)");
}

TEST(Format, BadFormatsRaiseConvertError) {
    EXPECT_THROW(Format("%d", {}), EConvertError);           // missing argument
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);     // mismatched argument
    EXPECT_THROW(Format("%s", {5}), EConvertError);
    EXPECT_THROW(Format("%q", {5}), EConvertError);          // unknown type
    EXPECT_THROW(Format("trailing %", {}), EConvertError);
}

TEST(StrToInt, AcceptsDecimalAndDollarHex) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"0", 0},       {"-17", -17},          {" 42", 42},         {"+9", 9},
                 {"$FF", 255},   {"$ff", 255},          {"$7FFFFFFF", 2147483647},
                 {"$FFFFFFFF", -1}, {"-2147483648", INT32_MIN}, {"0x10", 16}};
    // StrToInt accepts a leading blank or '+', both hex prefixes, and 32-bit wrap-around, so
    // $FFFFFFFF gives -1.
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectsWithTheClassicMessage) {
    // A trailing blank is rejected although a leading one is accepted. "2147483648" and
    // "-2147483649" are each one step outside the 32-bit range, and $100000000 needs 33 bits.
    for (const char* text : {"", "abc", "12a", "$", "$G1", "2147483648", "-2147483649", "$100000000", "1 2", "42 ", "$A "}) {
        EXPECT_EQ(kxtest::ErrorText<EConvertError>([&] { StrToInt(text); }),
                  String("'") + text + "' is not a valid integer value");
    }
}

TEST(StringHelpers, TrimCaseAndFileNames) {
    // Control bytes such as \x01 are trimmed along with whitespace, while the inner space is kept.
    EXPECT_EQ(Trim(" \t\r\n ab c\x01 "), "ab c");
    EXPECT_EQ(UpperCase("aBc-z\xe9"), "ABC-Z\xe9");
    EXPECT_TRUE(SameText("Key", "kEY"));
    EXPECT_FALSE(SameText("Key", "Keys"));
    EXPECT_EQ(ChangeFileExt("/tmp/data.bin", ".sig"), "/tmp/data.sig");
    // A dot in a directory name is not an extension, so the new extension is appended to the file
    // name.
    EXPECT_EQ(ChangeFileExt("/tmp.d/data", ".sig"), "/tmp.d/data.sig");
    EXPECT_EQ(ExtractFileExt("/tmp/a.b/c.PEM"), ".PEM");
    EXPECT_EQ(ExtractFileExt("/tmp/a.b/c"), "");
    EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
}
