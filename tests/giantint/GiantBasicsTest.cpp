// Representation, pool, assignment, byte conversion, measures, shifts and the signed arithmetic
// on hand-picked values, with the capacity limits of the record.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "GiantTestSupport.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

// ---- Pool ---------------------------------------------------------------------------------------

TEST(GiantPool, PushingMoreThanTakenClampsAtZeroAndReusesTheFirstSlotCleared) {
    // Three giants are taken from the pool, and the first is filled with junk. pushg(5) gives back
    // more than was taken, so the depth stops at zero. The next popg returns that first slot
    // cleared to zero. The closing pushg(1) gives it back.
    GiantInt first = popg();
    popg();
    popg();
    first->sign = 3;
    first->digits[0] = first->digits[1] = first->digits[2] = 0xDEADBEEF;
    pushg(5);
    GiantInt again = popg();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->sign, 0);
    EXPECT_TRUE(IsWellFormed(again));
    pushg(1);
}

TEST(GiantPool, HeapGiantsStartAtZeroAndNullIsFreedQuietly) {
    // A heap giant starts as zero in normal form. Freeing null raises nothing.
    GiantPtr g = MakeGiant();
    EXPECT_EQ(g->sign, 0);
    EXPECT_TRUE(IsWellFormed(g.get()));
    FreeGiantInt(nullptr);
}

TEST(GiantPool, ExceptionInsideAFunctionGivesItsTemporariesBack) {
    // gtodivisor takes its temporaries before the division by zero refuses the divisor.
    GiantPtr zero = MakeGiant();
    PoolDepthProbe probe;
    // The message names divg even though gtodivisor was called.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { gtodivisor(zero.get()); }), "Zero division in divg");
    EXPECT_TRUE(probe.Unchanged());
}

// ---- Assignment and conversion ------------------------------------------------------------------

TEST(GiantAssign, SmallIntegersRoundTrip) {
    struct Case {
        int32_t value;
        int32_t sign;
        uint32_t digit;
    };
    // sign holds the signed digit count and digits the magnitude. INT_MIN becomes sign -1 with the
    // digit 0x80000000.
    const Case cases[] = {{0, 0, 0}, {-5, -1, 5}, {5, 1, 5}, {INT_MIN, -1, 0x80000000u}, {INT_MAX, 1, 0x7FFFFFFFu}};
    for (const Case& c : cases) {
        GiantPtr g = MakeGiant();
        g->digits[7] = 1;  // itog clears the whole record
        itog(c.value, g.get());
        EXPECT_EQ(g->sign, c.sign) << c.value;
        EXPECT_EQ(g->digits[0], c.digit) << c.value;
        EXPECT_TRUE(IsWellFormed(g.get()));
        EXPECT_EQ(gtoi(g.get()), c.value);
        EXPECT_EQ(signg(g.get()), c.value < 0 ? -1 : c.value > 0 ? 1 : 0);
        EXPECT_EQ(iszero(g.get()), c.value == 0);
    }
    GiantPtr u = MakeGiant();
    utog(0xFFFFFFFFu, u.get());
    EXPECT_EQ(u->sign, 1);
    EXPECT_EQ(gtoi(u.get()), -1);  // the digit read back as 32-bit signed
    // Zero gives sign 0 and no digits.
    utog(0, u.get());
    EXPECT_EQ(u->sign, 0);
}

TEST(GiantAssign, GtoiRefusesTwoDigits) {
    // 0x100000000 is 2^32, which needs two digits, one more than gtoi reads.
    GiantPtr g = GiantOf(Mpz("100000000"));
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { gtoi(g.get()); }), "Giant too large for gtoi");
}

TEST(GiantAssign, GtogZeroesTheDestinationsOldDigits) {
    // 40 hex digits, five 32-bit digits. After the copy only one digit and sign -1 remain, and the
    // well-formed check shows the four old upper digits were zeroed.
    GiantPtr five = GiantOf(Mpz("1111111122222222333333334444444455555555"));
    GiantPtr one = GiantOf(-9);
    gtog(one.get(), five.get());
    EXPECT_EQ(five->sign, -1);
    EXPECT_EQ(five->digits[0], 9u);
    EXPECT_TRUE(IsWellFormed(five.get()));
}

TEST(GiantAssign, BytesInBothOrders) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool reverse;
        int32_t sign;
        uint32_t digit0, digit1;
    };
    // With reverse, the last byte is lowest, so {1,2,3,4,5} gives 0x02030405 and 0x01. Without it,
    // the first byte is lowest, giving 0x04030201 and 0x05. Leading zero bytes are dropped, so all
    // zeros give sign 0.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, true, 2, 0x02030405u, 0x01u},
        {{1, 2, 3, 4, 5}, false, 2, 0x04030201u, 0x05u},
        {{0, 0, 0, 1}, true, 1, 1u, 0u},
        {{0, 0, 0, 0, 0}, false, 0, 0u, 0u},
    };
    for (const Case& c : cases) {
        GiantPtr g = MakeGiant();
        pbtog(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), g.get(), c.reverse);
        EXPECT_EQ(g->sign, c.sign);
        EXPECT_EQ(g->digits[0], c.digit0);
        EXPECT_EQ(g->digits[1], c.digit1);
        EXPECT_TRUE(IsWellFormed(g.get()));
    }
}

TEST(GiantAssign, BytesUpToTheRecordsCapacity) {
    // The record holds 1024 * 4 = 4096 bytes, so 4097 bytes are refused whatever the sign of the
    // count.
    std::vector<uint8_t> bytes(4097, 0xA5);
    GiantPtr g = MakeGiant();
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { pbtog(bytes.data(), 4097, g.get(), false); }),
              "Assignment overflow in pbtog");
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { pbtog(bytes.data(), -4097, g.get(), false); }),
              "Assignment overflow in pbtog");
    // Exactly 4096 bytes fill all 1024 digits.
    pbtog(bytes.data(), 4096, g.get(), true);
    EXPECT_EQ(g->sign, 1024);
    EXPECT_EQ(g->digits[1023], 0xA5A5A5A5u);
}

TEST(GiantAssign, NegativeCountsGiveNegativeNumbers) {
    const uint8_t bytes[] = {0x01, 0x02};
    GiantPtr g = MakeGiant();
    // A negative count gives the magnitude with a negative sign: -2 bytes give -0x0201. For words
    // {7, 8, 0}, the zero top word is dropped, so the sign is -2.
    pbtog(bytes, -2, g.get(), false);
    EXPECT_EQ(g->sign, -1);
    EXPECT_EQ(g->digits[0], 0x0201u);
    const uint32_t words[] = {7, 8, 0};
    pdwtog(words, -3, g.get());
    EXPECT_EQ(g->sign, -2);
    EXPECT_EQ(g->digits[1], 8u);
    EXPECT_TRUE(IsWellFormed(g.get()));
}

TEST(GiantAssign, WordCountsBeyondTheRecordAreCut) {
    std::vector<uint32_t> words(1500, 3);
    GiantPtr g = MakeGiant();
    // Unlike pbtog, pdwtog does not refuse 1500 words; it keeps 1024 of them.
    pdwtog(words.data(), 1500, g.get());
    EXPECT_EQ(g->sign, 1024);
    EXPECT_TRUE(IsWellFormed(g.get()));
}

TEST(GiantAssign, BytesOutInBothOrders) {
    GiantPtr one = GiantOf(1);
    uint8_t out[4] = {9, 9, 9, 9};
    // Reversed output is big-endian and padded with leading zeros, so 1 in four bytes is 0 0 0 1.
    // With one byte it is just 1.
    gtopb(one.get(), out, 4, true);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 0, 0, 1}));
    gtopb(one.get(), out, 1, true);
    EXPECT_EQ(out[0], 1);
    GiantPtr g = GiantOf(Mpz("0102030405"));
    gtopb(g.get(), out, 4, false);  // the low four bytes only
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{5, 4, 3, 2}));
}

TEST(GiantAssign, BytesOutBeyondTheRecordAreZero) {
    std::vector<uint32_t> full(1024, 0xFFFFFFFFu);
    GiantPtr g = MakeGiant();
    // All 1024 digits are 0xFFFFFFFF, and 4100 bytes are asked for, four past the record. Those
    // four come out as zero, at the end for little-endian and at the start for reversed output.
    pdwtog(full.data(), 1024, g.get());
    for (bool reverse : {false, true}) {
        std::vector<uint8_t> out(4100, 0x55);
        gtopb(g.get(), out.data(), 4100, reverse);
        const size_t zeroFrom = reverse ? 0 : 4096;
        const size_t onesFrom = reverse ? 4 : 0;
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(out[zeroFrom + k], 0) << reverse;
        for (size_t k = 0; k < 4096; ++k) ASSERT_EQ(out[onesFrom + k], 0xFF) << reverse;
    }
}

// ---- Predicates and measures --------------------------------------------------------------------

TEST(GiantMeasure, LengthsAndTrailingZeros) {
    struct Case {
        const char* hex;
        int32_t bytes, bits, trailing;
    };
    // Zero measures 0 everywhere. For 0x100 = 2^8: two bytes, 9 bits and 8 trailing zeros. For
    // 0xff followed by 18 zeros: 10 bytes, 80 bits and 72 trailing zeros.
    const Case cases[] = {
        {"0", 0, 0, 0},
        {"1", 1, 1, 0},
        {"100", 2, 9, 8},
        {"80000000", 4, 32, 31},
        {"100000000", 5, 33, 32},
        {"8000000000000000", 8, 64, 63},
        {"ff000000000000000000", 10, 80, 72},
    };
    for (const Case& c : cases) {
        GiantPtr g = GiantOf(Mpz(c.hex));
        EXPECT_EQ(bytelen(g.get()), c.bytes) << c.hex;
        EXPECT_EQ(bitlen(g.get()), c.bits) << c.hex;
        EXPECT_EQ(numtrailzeros(g.get()), c.trailing) << c.hex;
        negg(g.get());  // measures read the magnitude
        EXPECT_EQ(bitlen(g.get()), c.bits) << c.hex;
        EXPECT_EQ(numtrailzeros(g.get()), c.trailing) << c.hex;
    }
}

TEST(GiantMeasure, Predicates) {
    struct Case {
        long value;
        bool zero, one, odd;
        int32_t sign;
    };
    // Oddness is read from the magnitude, so -1 and -3 count as odd.
    const Case cases[] = {{0, true, false, false, 0}, {1, false, true, true, 1}, {-1, false, false, true, -1},
                          {2, false, false, false, 1}, {-3, false, false, true, -1}};
    for (const Case& c : cases) {
        GiantPtr g = GiantOf(c.value);
        EXPECT_EQ(iszero(g.get()), c.zero) << c.value;
        EXPECT_EQ(isone(g.get()), c.one) << c.value;
        EXPECT_EQ(isodd(g.get()), c.odd) << c.value;
        EXPECT_EQ(signg(g.get()), c.sign) << c.value;
    }
}

TEST(GiantMeasure, BitValueInsideAndBeyondTheRecord) {
    // 0x100000005 sets bits 0, 2 and 32.
    GiantPtr g = GiantOf(Mpz("100000005"));
    EXPECT_NE(bitval(g.get(), 0), 0u);
    EXPECT_EQ(bitval(g.get(), 1), 0u);
    EXPECT_NE(bitval(g.get(), 2), 0u);
    EXPECT_NE(bitval(g.get(), 32), 0u);
    EXPECT_EQ(bitval(g.get(), 33), 0u);
    // Bit 32768 is the first past 1024 * 32. It, INT_MAX and a negative index all read as 0 rather
    // than raising an error.
    EXPECT_EQ(bitval(g.get(), 32768), 0u);
    EXPECT_EQ(bitval(g.get(), INT_MAX), 0u);
    EXPECT_EQ(bitval(g.get(), -1), 0u);
}

TEST(GiantMeasure, SignedComparison) {
    struct Case {
        const char *a, *b;
        int32_t expected;
    };
    // For negatives the larger magnitude is smaller, so -2^32 < -1. Between two-digit values the
    // top digit decides even when the low digit is larger, as in fffffffe00000001 <
    // ffffffff00000000.
    const Case cases[] = {
        {"-100000000", "-1", -1}, {"100000000", "ffffffff", 1}, {"-5", "5", -1}, {"0", "-1", 1},
        {"123456789abcdef", "123456789abcdef", 0}, {"-123456789abcdef", "-123456789abcdee", -1},
        {"fffffffe00000001", "ffffffff00000000", -1},
    };
    for (const Case& c : cases) {
        GiantPtr a = GiantOf(Mpz(c.a));
        GiantPtr b = GiantOf(Mpz(c.b));
        EXPECT_EQ(compg(a.get(), b.get()), c.expected) << c.a << " " << c.b;
        // Swapping the operands must negate the result.
        EXPECT_EQ(compg(b.get(), a.get()), -c.expected) << c.a << " " << c.b;
    }
}

TEST(GiantMeasure, JustgDropsZeroTopDigitsAndKeepsTheSign) {
    GiantPtr g = MakeGiant();
    // sign -4 with only digit 0 nonzero: justg trims the count to one digit and keeps it negative.
    g->sign = -4;
    g->digits[0] = 6;
    justg(g.get());
    EXPECT_EQ(g->sign, -1);
    g->digits[0] = 0;
    // All digits are zero, so the sign becomes 0 whatever count it held.
    g->sign = 3;
    justg(g.get());
    EXPECT_EQ(g->sign, 0);
    GiantPtr h = GiantOf(-42);
    absg(h.get());
    EXPECT_EQ(gtoi(h.get()), 42);
    negg(h.get());
    EXPECT_EQ(gtoi(h.get()), -42);
}

TEST(GiantMeasure, LengthFieldsBeyondTheRecordAreRefused) {
    // Counts beyond ±1024 are refused by measures, arithmetic, copying and justg with the same
    // message. The set includes INT_MIN, whose negation has no int32 form.
    for (int32_t bad : {1025, -1025, INT_MIN, INT_MAX}) {
        GiantPtr g = MakeGiant();
        GiantPtr one = GiantOf(1);
        g->sign = bad;
        EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { bitlen(g.get()); }), "Giant length out of range");
        EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { addg(one.get(), g.get()); }), "Giant length out of range");
        EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { gtog(g.get(), one.get()); }), "Giant length out of range");
        EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { justg(g.get()); }), "Giant length out of range");
    }
}

// ---- Shifts -------------------------------------------------------------------------------------

TEST(GiantShift, HandPickedShifts) {
    struct Case {
        const char* value;
        bool left;
        int32_t n;
        const char* expected;
    };
    // A negative count turns a shift the other way, so 0xff shifted left by -4 is 0xf. Right
    // shifts of negatives cut the magnitude, as -0x123456789abcdef0 shifted right by 4 is
    // -0x123456789abcdef. A left shift by INT_MIN gives zero, not an overflow.
    const Case cases[] = {
        {"1", true, 32, "100000000"},
        {"80000000", true, 1, "100000000"},
        {"100000000", false, 1, "80000000"},
        {"123456789abcdef0", false, 64, "0"},
        {"-123456789abcdef0", false, 4, "-123456789abcdef"},
        {"-3", true, 65, "-60000000000000000"},
        {"ff", true, -4, "f"},
        {"ff", false, -4, "ff0"},
        {"ff", true, 0, "ff"},
        {"ffffffffffffffff", false, 33, "7fffffff"},
        {"5", true, INT_MIN, "0"},
    };
    for (const Case& c : cases) {
        GiantPtr g = GiantOf(Mpz(c.value));
        if (c.left) {
            shlg(c.n, g.get());
        } else {
            shrg(c.n, g.get());
        }
        EXPECT_EQ(ToMpz(g.get()), Mpz(c.expected)) << c.value << (c.left ? " << " : " >> ") << c.n;
        EXPECT_TRUE(IsWellFormed(g.get()));
    }
}

TEST(GiantShift, LeftShiftCountsASpareDigit) {
    // 1000 digits of 0x12345678.
    std::vector<uint32_t> words(1000, 0x12345678u);
    GiantPtr g = MakeGiant();
    pdwtog(words.data(), 1000, g.get());
    // 1000 + 24 + 1 > 1024; 1000 + 23 + 1 is still within the record.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { shlg(24 * 32, g.get()); }), "Left shift overflow");
    // A left shift asked for through a negative right count meets the same check.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { shrg(-24 * 32, g.get()); }), "Left shift overflow");
    // 23 whole digits shift the value to 1023 digits. Digits 0 to 22 become zero and digit 23
    // holds the old lowest digit.
    shlg(23 * 32, g.get());
    EXPECT_EQ(g->sign, 1023);
    EXPECT_EQ(g->digits[22], 0u);
    EXPECT_EQ(g->digits[23], 0x12345678u);
    EXPECT_TRUE(IsWellFormed(g.get()));
}

// ---- Addition, subtraction, multiplication ------------------------------------------------------

TEST(GiantArithmetic, HandPickedSums) {
    struct Case {
        const char *a, *b;
        bool add;
        const char* expected;
        int32_t sign;
    };
    // The second operand receives the result: addg gives b + a and subg gives b - a. For example,
    // 1 - 0x700000005 = -0x700000004 with sign -2. 0xffffffffffffffff + 1 carries into a third
    // digit, giving sign 3.
    const Case cases[] = {
        {"-7", "5", true, "-2", -1},
        {"7", "-5", true, "2", 1},
        {"5", "0", false, "-5", -1},
        {"0", "-5", true, "-5", -1},
        {"123456789", "123456789", false, "0", 0},
        {"-123456789", "-123456789", true, "-2468acf12", -2},
        {"500000001", "2", true, "500000003", 2},
        {"700000005", "1", false, "-700000004", -2},
        {"ffffffffffffffff", "1", true, "10000000000000000", 3},
        {"1", "10000000000000000", false, "ffffffffffffffff", 2},
        {"10000000000000000", "1", false, "-ffffffffffffffff", -2},
    };
    for (const Case& c : cases) {
        GiantPtr a = GiantOf(Mpz(c.a));
        GiantPtr b = GiantOf(Mpz(c.b));
        if (c.add) {
            addg(a.get(), b.get());
        } else {
            subg(a.get(), b.get());
        }
        EXPECT_EQ(ToMpz(b.get()), Mpz(c.expected)) << c.b << (c.add ? " + " : " - ") << c.a;
        EXPECT_EQ(b->sign, c.sign);
        // The first operand keeps its value.
        EXPECT_EQ(ToMpz(a.get()), Mpz(c.a));
        EXPECT_TRUE(IsWellFormed(b.get()));
    }
}

TEST(GiantArithmetic, SameGiantOnBothSides) {
    GiantPtr g = GiantOf(Mpz("-ffffffff00000001"));
    // With the same giant on both sides, addg doubles -0xffffffff00000001 and subg then gives
    // zero.
    addg(g.get(), g.get());
    EXPECT_EQ(ToMpz(g.get()), Mpz("-1fffffffe00000002"));
    subg(g.get(), g.get());
    EXPECT_EQ(g->sign, 0);
    GiantPtr m = GiantOf(-3);
    mulg(m.get(), m.get());
    EXPECT_EQ(gtoi(m.get()), 9);
}

TEST(GiantArithmetic, HandPickedProducts) {
    struct Case {
        const char *a, *b, *expected;
    };
    // The product's sign comes from the operand signs, and a zero factor gives zero.
    const Case cases[] = {
        {"-3", "4", "-c"},
        {"ffffffff", "ffffffff", "fffffffe00000001"},
        {"0", "-5", "0"},
        {"-ffffffffffffffff", "-ffffffffffffffffffffffff", "fffffffffffffffeffffffff0000000000000001"},
    };
    for (const Case& c : cases) {
        GiantPtr a = GiantOf(Mpz(c.a));
        GiantPtr b = GiantOf(Mpz(c.b));
        mulg(a.get(), b.get());
        EXPECT_EQ(ToMpz(b.get()), Mpz(c.expected)) << c.a << " * " << c.b;
        EXPECT_TRUE(IsWellFormed(b.get()));
    }
    GiantPtr g = GiantOf(-3);
    squareg(g.get());
    EXPECT_EQ(g->sign, 1);
    EXPECT_EQ(g->digits[0], 9u);
}

TEST(GiantArithmetic, IaddgOnZeroAndAcrossZero) {
    GiantPtr g = MakeGiant();
    // Starting from zero: adding INT_MIN gives INT_MIN, then INT_MAX gives -1, then 1 gives 0 with
    // sign 0.
    iaddg(INT_MIN, g.get());
    EXPECT_EQ(gtoi(g.get()), INT_MIN);
    iaddg(INT_MAX, g.get());
    EXPECT_EQ(gtoi(g.get()), -1);
    iaddg(1, g.get());
    EXPECT_EQ(g->sign, 0);
}

// Results that would need more than 1024 digits are refused instead of written past the record.
class GiantCapacity : public ::testing::Test {
protected:
    // Builds 2^(32 * digits) - 1, the largest value with that many digits.
    static GiantPtr Ones(int32_t digits) {
        std::vector<uint32_t> words(static_cast<size_t>(digits), 0xFFFFFFFFu);
        GiantPtr g = MakeGiant();
        pdwtog(words.data(), digits, g.get());
        return g;
    }
};

TEST_F(GiantCapacity, SumsThatFitAndSumsThatDoNot) {
    GiantPtr full = Ones(1024);
    GiantPtr one = GiantOf(1);
    // 2^32768 - 1 plus 1 would need 1025 digits.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { addg(one.get(), full.get()); }), "Overflow in normal_addg");
    full = Ones(1024);
    GiantPtr minusOne = GiantOf(-1);
    negg(full.get());
    // -(2^32768 - 1) - 1 needs the same 1025-digit magnitude, so subtraction is refused too.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { subg(one.get(), full.get()); }), "Overflow in normal_addg");
    full = Ones(1024);
    // Adding -1 only lowers the bottom digit to 0xFFFFFFFE, and the count stays 1024.
    addg(minusOne.get(), full.get());
    EXPECT_EQ(full->digits[0], 0xFFFFFFFEu);
    EXPECT_EQ(full->sign, 1024);
}

TEST_F(GiantCapacity, ProductsThatFitAndProductsThatDoNot) {
    GiantPtr two = GiantOf(2);
    GiantPtr one = GiantOf(1);
    GiantPtr full = Ones(1024);
    mulg(one.get(), full.get());  // 1024 + 1 digits in, 1024 out
    EXPECT_EQ(full->sign, 1024);
    // Doubling the full record needs 1025 digits.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { mulg(two.get(), full.get()); }),
              "Multiplication overflow in mulg");
    GiantPtr half = Ones(512);
    GiantPtr other = Ones(514);
    // 512 + 514 digits of ones give a product of 1026 digits.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { mulg(half.get(), other.get()); }),
              "Multiplication overflow in mulg");
    GiantPtr small = GiantOf(Mpz("10000"));
    GiantPtr big = Ones(1023);
    // Shifting 1023 ones right by 16 leaves a top digit of 0xFFFF, which the next line sets again.
    // Multiplying by 0x10000 = 2^16 moves it to 0xFFFF0000. The product stays at 1023 digits, so
    // operand counts of 1 + 1023 are accepted when the result fits.
    shrg(16, big.get());
    big->digits[1022] = 0xFFFF;  // 1023 digits, top digit below 2^16
    mulg(small.get(), big.get());
    EXPECT_EQ(big->sign, 1023);
    ASSERT_TRUE(IsWellFormed(big.get()));
}

TEST_F(GiantCapacity, SquaresOfHalfTheRecord) {
    GiantPtr half = Ones(512);
    // (2^16384 - 1)^2 = 2^32768 - 2^16385 + 1 fills exactly 1024 digits, with 1 as the lowest
    // digit.
    squareg(half.get());
    EXPECT_EQ(half->sign, 1024);
    EXPECT_EQ(half->digits[0], 1u);
    GiantPtr over = MakeGiant();
    utog(1, over.get());
    // 2^16384 has 513 digits, so its square would need 1025. squareg and mulg on the same pointer
    // each refuse it with their own message.
    shlg(512 * 32, over.get());  // 513 digits
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { squareg(over.get()); }), "Multiplication overflow in squareg");
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { mulg(over.get(), over.get()); }),
              "Multiplication overflow in mulg");
}

}  // namespace
}  // namespace kx::test
