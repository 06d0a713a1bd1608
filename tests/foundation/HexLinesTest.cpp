// String lists: hex lines, fixed-width lines, joining, the hex-lines check and the search by value.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "KXUtils.h"

using namespace kx;

namespace {

// The fixture owns one list. Items copies it into a vector for comparison, and Fill replaces its
// contents.
class LinesTest : public ::testing::Test {
protected:
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < Lines.GetCount(); ++i) items.push_back(Lines.Get(i));
        return items;
    }
    void Fill(const std::vector<std::string>& items) {
        Lines.Clear();
        for (const auto& item : items) Lines.Add(item);
    }

    vcl::TStringList Lines;
};

// Returns count bytes holding 0, 1, 2 and so on.
std::vector<uint8_t> Sequence(int count) {
    std::vector<uint8_t> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) data[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return data;
}

using LineList = std::vector<std::string>;

}  // namespace

// The "old line" is gone afterwards, so the list is cleared first. Bytes are written as upper-case
// pairs separated by single spaces: 20 bytes at 8 per line give lines of 8, 8 and 4.
TEST_F(LinesTest, BytesToLinesBreaksAfterEveryLineFullAndAfterTheLastByte) {
    Lines.Add("old line");
    const auto data = Sequence(20);
    BytesToLines(data.data(), 20, &Lines, 8);
    EXPECT_EQ(Items(),
              (LineList{"00 01 02 03 04 05 06 07", "08 09 0A 0B 0C 0D 0E 0F", "10 11 12 13"}));

    const auto full = Sequence(32);
    BytesToLines(full.data(), 32, &Lines, 0);  // zero or less means 16 per line
    ASSERT_EQ(Lines.GetCount(), 2);
    EXPECT_EQ(Lines.Get(1), "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
    // A negative count per line means 16 as well, so the 17th byte, 0x10, sits alone on the last
    // line.
    BytesToLines(full.data(), 17, &Lines, -3);
    EXPECT_EQ(Items().back(), "10");

    // A zero count or null data still clears the list.
    BytesToLines(data.data(), 0, &Lines);
    EXPECT_EQ(Lines.GetCount(), 0);
    Lines.Add("old line");
    BytesToLines(nullptr, 5, &Lines);
    EXPECT_EQ(Lines.GetCount(), 0);
}

// Digit pairs keep their case, with perLine pairs to a line: 10 digits at 2 give "0a 1b", "2c 3d",
// "4e".
TEST_F(LinesTest, HexStrToLinesCopiesDigitPairsAsTheyStand) {
    HexStrToLines("0a1b2c3d4e", &Lines, 2);
    EXPECT_EQ(Items(), (LineList{"0a 1b", "2c 3d", "4e"}));
    HexStrToLines("ABC", &Lines, 16);  // an odd text ends with its last digit alone
    EXPECT_EQ(Items(), (LineList{"AB C"}));
    HexStrToLines("", &Lines);
    EXPECT_EQ(Lines.GetCount(), 0);
}

TEST_F(LinesTest, HexStrToLinesOfUpperCaseHexMatchesBytesToLines) {
    std::mt19937 rng(3);
    vcl::TStringList fromBytes;
    for (int round = 0; round < 100; ++round) {
        std::vector<uint8_t> data(rng() % 60);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        // The count per line runs from -2 to 17, so the zero and negative defaults are covered.
        // LinesToHexStr must undo both kinds of lines back to the same hex text.
        const int perLine = static_cast<int>(rng() % 20) - 2;
        BytesToLines(data.data(), static_cast<int32_t>(data.size()), &fromBytes, perLine);
        HexStrToLines(BytesToHexStr(data.data(), static_cast<int32_t>(data.size())), &Lines,
                      perLine);
        ASSERT_TRUE(Lines.Equals(&fromBytes));
        ASSERT_EQ(LinesToHexStr(&Lines),
                  BytesToHexStr(data.data(), static_cast<int32_t>(data.size())));
    }
}

// A width of zero or less means 16, so forty characters split 16, 16, 8. Line breaks are ordinary
// characters: "a\r\nb" at width 2 splits between CR and LF.
TEST_F(LinesTest, StringToLinesCutsFixedWidthLinesWithTheRemainderLast) {
    struct Case {
        std::string text;
        int width;
        LineList lines;
    };
    const std::string forty(40, 'x');
    const Case cases[] = {
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"abcdef", 3, {"abc", "def"}},
        {forty, 0, {forty.substr(0, 16), forty.substr(16, 16), forty.substr(32)}},
        {"abc", -1, {"abc"}},
        {"", 4, {}},
        {"a\r\nb", 2, {"a\r", "\nb"}},
    };
    for (const auto& c : cases) {
        // The stale line added before each call shows that the list is cleared.
        Lines.Add("old line");
        StringToLines(c.text, &Lines, c.width);
        EXPECT_EQ(Items(), c.lines) << c.text << " / " << c.width;
    }
}

// Each line is trimmed of spaces, tabs and control characters at both ends, then all are joined
// with no separator. The inner space in "e f" stays.
TEST_F(LinesTest, LinesToStringJoinsTrimmedLines) {
    Fill({"  ab ", "cd", "\t e f\x01", ""});
    EXPECT_EQ(LinesToString(&Lines), "abcde f");
    Lines.Clear();
    EXPECT_EQ(LinesToString(&Lines), "");
}

// Every ASCII letter is kept, not only hex digits. Bytes above 0x7F, '_' and '-' are dropped.
TEST_F(LinesTest, LinesToHexStrKeepsOnlyAsciiLettersAndDigitsInOrder) {
    Fill({"0a 1B", "2c:3d"});
    EXPECT_EQ(LinesToHexStr(&Lines), "0a1B2c3d");
    Fill({"xyz!"});
    EXPECT_EQ(LinesToHexStr(&Lines), "xyz");
    Fill({"\xC4\xE9 _-Zz09"});
    EXPECT_EQ(LinesToHexStr(&Lines), "Zz09");
}

// Every character must be a hex digit, a colon or a code from 1 to 32. An empty list passes, and
// NUL, 0x7F and the 'x' of "0x1F" fail.
TEST_F(LinesTest, AreHexLinesAcceptsDigitsColonsAndControlCharactersOnly) {
    struct Case {
        LineList lines;
        bool hex;
    };
    const Case cases[] = {
        {{"0A:1B 2C", "3d\t4e", "", "  ff"}, true},
        {{}, true},
        {{"0A 1B", "0G"}, false},
        {{"0A-1B"}, false},
        {{"0x1F"}, false},
        {{std::string("0A\0", 3)}, false},
        {{"\x7F"}, false},
        {{"\x01\x1F "}, true},
    };
    for (const auto& c : cases) {
        Fill(c.lines);
        EXPECT_EQ(AreHexLines(&Lines), c.hex) << ::testing::PrintToString(c.lines);
    }
}

TEST_F(LinesTest, AreHexLinesAgreesWithACharacterCheckOnRandomLines) {
    std::mt19937 rng(11);
    const std::string alphabet = "0123456789abcdefABCDEF: \t-gGzZ\x01";
    // Odd rounds use raw random bytes, even rounds the alphabet. Either way the verdict follows
    // the same character rule.
    for (int round = 0; round < 500; ++round) {
        Lines.Clear();
        bool expected = true;
        for (unsigned line = rng() % 4; line > 0; --line) {
            std::string text;
            for (unsigned i = rng() % 20; i > 0; --i) {
                const char c =
                    round % 2 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
                if (c == '\r' || c == '\n') continue;  // a line break would split the line
                const auto code = static_cast<unsigned char>(c);
                expected =
                    expected && ((code >= 1 && code <= 32) || std::isxdigit(code) || c == ':');
                text += c;
            }
            Lines.Add(text);
        }
        ASSERT_EQ(AreHexLines(&Lines), expected) << ::testing::PrintToString(Items());
    }
}

// Only the part after the first '=' of each line is compared, ignoring case. A line without '='
// has no value, and a name such as "1.2.840.113549.2.7" never matches.
TEST_F(LinesTest, IndexOfValueSearchesValuesNotNames) {
    Fill({"plain line", "1.2.840.113549.2.5=1.2.840.113549.1.1.4",
          "1.2.840.113549.2.7=1.2.840.113549.1.1.5", "a=b=C"});
    struct Case {
        std::string value;
        int index;
    };
    const Case cases[] = {
        {"1.2.840.113549.1.1.5", 2},
        {"1.2.840.113549.1.1.4", 1},
        {"1.2.840.113549.2.7", -1},
        {"plain line", -1},
        {"b=c", 3},  // split at the first "=", compared ignoring case
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(IndexOfValue(&Lines, c.value), c.index) << c.value;

    // "name=" has an empty value and is found by "". A line without '=' is not.
    Fill({"noequals", "name="});
    EXPECT_EQ(IndexOfValue(&Lines, ""), 1);
    Lines.Clear();
    EXPECT_EQ(IndexOfValue(&Lines, "x"), -1);
}

// With a null list, the functions that write do nothing and throw nothing. The ones that read
// treat it as empty: AreHexLines returns true, IndexOfValue returns -1.
TEST(AbsentList, ReadsAsEmptyAndReceivesNothing) {
    const uint8_t data[] = {1, 2};
    EXPECT_NO_THROW(StringToLines("abc", nullptr));
    EXPECT_NO_THROW(BytesToLines(data, 2, nullptr));
    EXPECT_NO_THROW(HexStrToLines("0102", nullptr));
    EXPECT_EQ(LinesToString(nullptr), "");
    EXPECT_EQ(LinesToHexStr(nullptr), "");
    EXPECT_TRUE(AreHexLines(nullptr));
    EXPECT_EQ(IndexOfValue(nullptr, ""), -1);
}
