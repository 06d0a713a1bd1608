// Byte comparison, reversed copies, CopyUntil, big-endian integers, rotations and time strings.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "KXUtils.h"

using namespace kx;

// CompareBytes gives -1, 0 or 1 by the first unequal byte within the length. A zero or negative
// length gives 0, and so does a null pointer on either side.
TEST(CompareBytes, ComparesUnsignedBytesUpToTheLength) {
    struct Case {
        std::vector<uint8_t> first, second;
        int32_t length;
        int32_t order;
    };
    // In the fourth case the bytes first differ at index 1, but a length of 1 compares only the
    // equal first bytes, so the result is 0.
    const Case cases[] = {
        {{0x01, 0x02}, {0x01, 0x03}, 2, -1},
        {{0x01, 0x03}, {0x01, 0x02}, 2, 1},
        {{0x80}, {0x7F}, 1, 1},  // bytes are unsigned
        {{0x01, 0x02}, {0x01, 0x03}, 1, 0},
        {{0xAA, 0xBB, 0xCC}, {0xAA, 0xBB, 0xCC}, 3, 0},
        {{0x01}, {0x02}, 0, 0},
        {{0x01}, {0x02}, -5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareBytes(c.first.data(), c.second.data(), c.length), c.order)
            << ::testing::PrintToString(c.first) << " " << ::testing::PrintToString(c.second);
    // A null pointer on either side compares as equal rather than being read.
    const uint8_t one[] = {1};
    EXPECT_EQ(CompareBytes(nullptr, one, 1), 0);
    EXPECT_EQ(CompareBytes(one, nullptr, 1), 0);
}

// The 0xEE sentinel in dest[5] checks that nothing past the five copied bytes is written.
TEST(CopyReverse, DestinationByteIReceivesSourceByteLengthMinusOneMinusI) {
    const uint8_t source[] = {1, 2, 3, 4, 5};
    uint8_t dest[6] = {0, 0, 0, 0, 0, 0xEE};
    CopyReverse(source, dest, 5);
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + 6), (std::vector<uint8_t>{5, 4, 3, 2, 1, 0xEE}));

    // The same buffer as both ends must still give 4 3 2 1. A naive forward byte copy would give 4
    // 3 3 4, because it reads bytes it has already overwritten.
    uint8_t same[] = {1, 2, 3, 4};  // one buffer as both ends reverses it
    CopyReverse(same, same, 4);
    EXPECT_EQ(std::vector<uint8_t>(same, same + 4), (std::vector<uint8_t>{4, 3, 2, 1}));

    // A zero length or a null pointer at either end writes nothing, so dest[0] still holds the 5
    // from the first copy.
    CopyReverse(source, dest, 0);
    CopyReverse(nullptr, dest, 3);
    CopyReverse(source, nullptr, 3);
    EXPECT_EQ(dest[0], 5);
}

// Start is 1-based: "name.ext" from 6 gives "ext". The result runs from start up to, but not
// including, the first stop character at or after it. A start past the end gives an empty string,
// and a start below 1 counts from 1.
TEST(CopyUntil, TakesCharactersFromTheStartUpToTheStopOrTheEnd) {
    struct Case {
        std::string text;
        int32_t start;
        char stop;
        std::string result;
    };
    const Case cases[] = {
        {"name.ext", 1, '.', "name"},
        {"abc", 1, '.', "abc"},  // no stop character: everything to the end, the last one too
        {"abc", 3, '.', "c"},
        {"name.ext", 6, '.', "ext"},
        {"name.ext", 5, '.', ""},
        {".abc", 1, '.', ""},
        {"a=b=c", 3, '=', "b"},
        {"abc", 4, '.', ""},
        {"abc", 100, '.', ""},
        {"", 1, '.', ""},
        {"abc", 0, 'c', "ab"},  // a start before the first character starts at the first
        {"abc", -7, '.', "abc"},
        {std::string("a\0b", 3), 1, '\0', "a"},
    };
    // In "a=b=c" from 3 the text starts at 'b' and stops at the '=' at position 4. The stop
    // character may be '\0' inside a string that holds an embedded zero.
    for (const auto& c : cases)
        EXPECT_EQ(CopyUntil(c.text, c.start, c.stop), c.result) << c.text << " from " << c.start;
}

// Only the last four bytes count: 01 02 03 04 05 gives 0x02030405. The result is signed, so FF FF
// FF FF reads as -1. Fewer than four bytes fill the low end.
TEST(BytesToInt, ReadsBigEndianKeepingTheLastFourBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    const Case cases[] = {
        {{0x01, 0x02, 0x03, 0x04, 0x05}, 0x02030405},
        {{0x01, 0x02, 0x03, 0x04}, 0x01020304},
        {{0x12, 0x34}, 0x1234},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x80, 0x00, 0x00, 0x00}, INT32_MIN},
        {{0xFF}, 0xFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BytesToInt(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.value)
            << ::testing::PrintToString(c.bytes);
    // A zero length or a null pointer reads as 0.
    const uint8_t one[] = {7};
    EXPECT_EQ(BytesToInt(one, 0), 0);
    EXPECT_EQ(BytesToInt(nullptr, 4), 0);
}

// A count of 32 or more wraps: 36 acts as 4, so 0x12345678 rotated left gives 0x23456781.
TEST(Rotations, KnownValues) {
    EXPECT_EQ(ROTATE_LEFT(0x80000001u, 1), 0x00000003u);
    EXPECT_EQ(ROTATE_RIGHT(0x00000003u, 1), 0x80000001u);
    EXPECT_EQ(ROTATE_LEFT(0x12345678u, 32), 0x12345678u);
    EXPECT_EQ(ROTATE_LEFT(0x12345678u, 36), 0x23456781u);
    EXPECT_EQ(ROTATE_L16(0x8001, 1), 0x0003);
    EXPECT_EQ(ROTATE_R16(0x0003, 1), 0x8001);
    EXPECT_EQ(ROTATE_L16(0x1234, 16), 0x1234);
    EXPECT_EQ(ROTATE_R16(0x1234, 0), 0x1234);
}

// Counts 0 to 64 cover the 32-bit width twice, and 0 to 16 cover the 16-bit width, where 16 acts
// as 0. Each is checked against std::rotl and std::rotr.
TEST(Rotations, MatchTheStandardRotationsForEveryCount) {
    std::mt19937 rng(5);
    for (int round = 0; round < 50; ++round) {
        const uint32_t x = rng();
        const auto x16 = static_cast<uint16_t>(x);
        for (uint32_t n = 0; n <= 64; ++n) {
            ASSERT_EQ(ROTATE_LEFT(x, n), std::rotl(x, static_cast<int>(n % 32))) << x << " " << n;
            ASSERT_EQ(ROTATE_RIGHT(x, n), std::rotr(x, static_cast<int>(n % 32))) << x << " " << n;
        }
        for (uint32_t n = 0; n <= 16; ++n) {
            ASSERT_EQ(ROTATE_L16(x16, n), std::rotl(x16, static_cast<int>(n))) << x16 << " " << n;
            ASSERT_EQ(ROTATE_R16(x16, n), std::rotr(x16, static_cast<int>(n))) << x16 << " " << n;
        }
    }
}

// Counts of 2^31 and more are still taken modulo the width, never read as negative ones.
TEST(Rotations, HugeCountsWrapLikeSmallOnes) {
    // 0xFFFFFFFF acts as 31 for 32 bits and 15 for 16 bits. 0x80000010 acts as 16 and 0.
    for (const uint32_t n : {0x80000001u, 0xFFFFFFFFu, 0x80000010u}) {
        EXPECT_EQ(ROTATE_LEFT(0x12345678u, n), std::rotl(0x12345678u, static_cast<int>(n % 32))) << n;
        EXPECT_EQ(ROTATE_RIGHT(0x12345678u, n), std::rotr(0x12345678u, static_cast<int>(n % 32))) << n;
        EXPECT_EQ(ROTATE_L16(0x1234, n), std::rotl(uint16_t{0x1234}, static_cast<int>(n % 16))) << n;
        EXPECT_EQ(ROTATE_R16(0x1234, n), std::rotr(uint16_t{0x1234}, static_cast<int>(n % 16))) << n;
    }
}

namespace {

// Every field starts at -1, so a comparison with a default TimeFields shows that a failed parse
// left all six outputs untouched.
struct TimeFields {
    int32_t year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    bool operator==(const TimeFields&) const = default;
};

bool Parse(const std::string& text, TimeFields& t) {
    return StrToYMDHNS(text, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace

// The form is two digits each for year, month, day, hour, minute and second, then Z or z. Values
// such as month 13 or minute 99 are taken as they stand.
TEST(StrToYMDHNS, ReadsTwelveDigitsAndZWithoutCalendarChecks) {
    struct Case {
        std::string text;
        TimeFields fields;
    };
    const Case cases[] = {
        {"011231235959z", {1, 12, 31, 23, 59, 59}},
        {"991301249999Z", {99, 13, 1, 24, 99, 99}},
        {"000000000000Z", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TimeFields t;
        EXPECT_TRUE(Parse(c.text, t)) << c.text;
        EXPECT_EQ(t, c.fields) << c.text;
    }
}

TEST(StrToYMDHNS, RejectsMalformedTextAndLeavesTheOutputsAlone) {
    const std::string cases[] = {
        "0112312359Z",     // 11 characters
        "01123123595AZ",   // a letter among the digits
        "0112312359590",   // no Z
        "011231235959ZZ",  // 14 characters
        "011231235959 ",
        "-11231235959Z",
        " 11231235959Z",
        "",
        std::string("0112312359") + '\0' + "9Z",
        "2001123123595Z",
    };
    // Each rejected text, including a four-digit year or an embedded NUL, must leave every field
    // at -1.
    for (const auto& text : cases) {
        TimeFields t;
        EXPECT_FALSE(Parse(text, t)) << text;
        EXPECT_EQ(t, TimeFields{}) << text;
    }
}

TEST(StrToYMDHNS, HostileTextIsReadOnlyWhenItHasTheForm) {
    std::mt19937 rng(13);
    const std::string alphabet = "0123456789zZ/: ";
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds use exactly 13 characters, so the valid form comes up often. Every fifth
        // round draws raw random bytes instead of the alphabet.
        const size_t length = round % 2 ? 13 : rng() % 20;
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += round % 5 == 0 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
        text.shrink_to_fit();
        // The expected verdict is worked out independently: exactly 13 characters, the first 12
        // digits and the last Z or z.
        bool valid = text.size() == 13 && (text[12] == 'Z' || text[12] == 'z');
        for (size_t i = 0; valid && i < 12; ++i) valid = text[i] >= '0' && text[i] <= '9';

        TimeFields t;
        ASSERT_EQ(Parse(text, t), valid) << text;
        // A valid text writes back to the same digits with an upper-case Z, so a lower-case z
        // returns as Z.
        if (valid)
            ASSERT_EQ(YMDHNSToStr(t.year, t.month, t.day, t.hour, t.minute, t.second),
                      text.substr(0, 12) + "Z");
        else
            ASSERT_EQ(t, TimeFields{});
    }
}

// Each field is zero-padded to two digits. A four-digit year gives 14 digits plus Z, 15 characters
// in all.
TEST(YMDHNSToStr, WritesEachFieldWithAtLeastTwoDigits) {
    EXPECT_EQ(YMDHNSToStr(1, 2, 3, 4, 5, 6), "010203040506Z");
    EXPECT_EQ(YMDHNSToStr(99, 12, 31, 23, 59, 59), "991231235959Z");
    EXPECT_EQ(YMDHNSToStr(0, 0, 0, 0, 0, 0), "000000000000Z");
    // No range check: a four-digit year makes a longer text, which the reader then rejects.
    const std::string longer = YMDHNSToStr(2001, 1, 1, 0, 0, 0);
    EXPECT_EQ(longer, "20010101000000Z");
    TimeFields t;
    EXPECT_FALSE(Parse(longer, t));
}
