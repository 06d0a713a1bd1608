// Division by integers and giants, the power-of-two quotient and the cached-reciprocal division:
// hand-picked cases, the error messages, and comparisons with GMP.
#include <gmp.h>
#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "GiantTestSupport.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

// divg overwrites its second argument with the quotient truncated toward zero, and modg overwrites
// it with a remainder that takes the dividend's sign.
TEST(GiantDivision, DivideAndRemainderBySeven) {
    struct Case {
        long n, quotient, remainder;
    };
    // For example -20 = 7 * (-2) + (-6), which gives the case {-20, -2, -6}. A dividend smaller
    // than 7 in magnitude keeps its whole value as the remainder, with its sign, so -3 gives
    // quotient 0 and remainder -3.
    const Case cases[] = {{20, 2, 6}, {-20, -2, -6}, {7, 1, 0}, {-7, -1, 0}, {3, 0, 3}, {-3, 0, -3}, {0, 0, 0}};
    GiantPtr seven = GiantOf(7);
    for (const Case& c : cases) {
        // q and r start as copies of the same dividend because each call overwrites the giant it
        // is given; the divisor, passed first, must still read 7 afterwards.
        GiantPtr q = GiantOf(c.n);
        GiantPtr r = GiantOf(c.n);
        divg(seven.get(), q.get());
        modg(seven.get(), r.get());
        EXPECT_EQ(ToMpz(q.get()), Mpz(c.quotient)) << c.n;
        EXPECT_EQ(ToMpz(r.get()), Mpz(c.remainder)) << c.n;
        EXPECT_TRUE(IsWellFormed(q.get()));
        EXPECT_TRUE(IsWellFormed(r.get()));
        EXPECT_EQ(gtoi(seven.get()), 7);
    }
}

TEST(GiantDivision, RefusedDivisorsLeaveTheDividendAlone) {
    struct Case {
        long divisor;
        bool modulo;
        const char* message;
    };
    // A zero divisor and a negative divisor are both refused with an EGiantIntError whose text
    // names the function. The test requires the dividend -20 to come through the refusal
    // unchanged.
    const Case cases[] = {
        {0, false, "Zero division in divg"},
        {-7, false, "Negative divisor is not enabled in divg"},
        {0, true, "Zero division in modg"},
        {-7, true, "Negative divisor is not enabled in modg"},
    };
    for (const Case& c : cases) {
        GiantPtr d = GiantOf(c.divisor);
        GiantPtr n = GiantOf(-20);
        EXPECT_EQ(
            kxtest::ErrorText<EGiantIntError>([&] { c.modulo ? modg(d.get(), n.get()) : divg(d.get(), n.get()); }),
            c.message);
        EXPECT_EQ(gtoi(n.get()), -20) << c.message;
    }
}

TEST(GiantDivision, SmallIntegerDivisors) {
    struct Case {
        long g;
        int32_t i;
        long quotient;
        int32_t remainder;
    };
    // imodg and idivg both return the remainder of |g| by |i|, which is never negative here, while
    // the quotient written into g carries the product of the signs: -123 / -10 gives 12, remainder
    // 3. With i = INT_MIN, whose magnitude 2^31 exceeds 0x7FFFFFFF, the quotient is 0 and the
    // whole value is the remainder.
    const Case cases[] = {
        {123, 10, 12, 3}, {-123, 10, -12, 3}, {123, -10, -12, 3}, {-123, -10, 12, 3},
        {5, 10, 0, 5},    {-5, 10, 0, 5},     {0, 3, 0, 0},       {0x7FFFFFFF, INT_MIN, 0, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        GiantPtr g = GiantOf(c.g);
        // imodg must leave g as it was, so it runs first; idivg then returns the same remainder
        // and overwrites g with the quotient.
        EXPECT_EQ(imodg(c.i, g.get()), c.remainder) << c.g << " / " << c.i;
        EXPECT_EQ(gtoi(g.get()), c.g);
        EXPECT_EQ(idivg(c.i, g.get()), c.remainder) << c.g << " / " << c.i;
        EXPECT_EQ(ToMpz(g.get()), Mpz(c.quotient)) << c.g << " / " << c.i;
        EXPECT_TRUE(IsWellFormed(g.get()));
    }
    GiantPtr g = GiantOf(-123);
    // A divisor of 1 leaves remainder 0, here for a negative giant.
    EXPECT_EQ(imodg(1, g.get()), 0);
    // A zero divisor raises "Divide by zero" from either function, and the check after it shows
    // that g still holds -123.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { idivg(0, g.get()); }), "Divide by zero");
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { imodg(0, g.get()); }), "Divide by zero");
    EXPECT_EQ(gtoi(g.get()), -123);
}

TEST(GiantDivision, PowerOfTwoQuotient) {
    struct Case {
        const char *v, *u, *expected;
    };
    // bdivg(v, u) replaces u with the largest 2^k for which 2^k * v <= u, or 0 when u < v. For v =
    // 3 and u = 17, 8 * 3 = 24 is too big and 4 * 3 = 12 fits, so the result is 4. The ffffffff
    // cases sit at and just under v * 2^32: ffffffff00000000 equals it exactly, fffffffeffffffff
    // falls short and gets 2^31, and fffffffe is below v and gives 0.
    const Case cases[] = {
        {"3", "2", "0"}, {"3", "3", "1"}, {"3", "5", "1"}, {"3", "6", "2"}, {"3", "17", "4"},
        {"1", "ffffffffffffffff", "8000000000000000"}, {"ffffffff", "ffffffff00000000", "100000000"},
        {"ffffffff", "fffffffeffffffff", "80000000"}, {"ffffffff", "fffffffe00000001", "80000000"},
        {"ffffffff", "fffffffe00000000", "80000000"}, {"ffffffff", "fffffffe", "0"},
    };
    for (const Case& c : cases) {
        GiantPtr v = GiantOf(Mpz(c.v));
        GiantPtr u = GiantOf(Mpz(c.u));
        bdivg(v.get(), u.get());
        EXPECT_EQ(ToMpz(u.get()), Mpz(c.expected)) << c.u << " / " << c.v;
    }
}

class GiantDivisionOracle : public ::testing::Test {
protected:
    // The fixed seed makes each randomized test reproducible, since gtest builds a new fixture,
    // and so a freshly seeded generator, for every TEST_F.
    RandomOperands random{0x5EED0002};
};

TEST_F(GiantDivisionOracle, IntegerDivisors) {
    for (int iteration = 0; iteration < 300; ++iteration) {
        const Mpz g = random.signedValue(random.digits(512));
        // The low 32 bits of a random value are reinterpreted as int32_t, so both signs occur.
        // Every third iteration substitutes a small divisor near zero, iteration 1 forces INT_MIN,
        // and zero is skipped because it raises instead of dividing.
        int32_t i = static_cast<int32_t>(static_cast<uint32_t>(random.below(ULONG_MAX)));
        if (iteration % 3 == 0) i = static_cast<int32_t>(random.below(20)) - 10;
        if (iteration == 1) i = INT_MIN;
        if (i == 0) continue;
        Mpz quotient, remainder, absolute;
        Mpz divisor(static_cast<long>(i));
        // The expected remainder comes from |g|, matching what imodg and idivg return, while the
        // quotient is GMP's truncated division of the signed g.
        mpz_abs(absolute.get(), g.get());
        mpz_tdiv_q(quotient.get(), g.get(), divisor.get());
        mpz_tdiv_r(remainder.get(), absolute.get(), divisor.get());
        GiantPtr gg = GiantOf(g);
        // The probe is created after the operands exist and must report Unchanged once the calls
        // finish, so the division must leave whatever it records as it found it.
        PoolDepthProbe probe;
        ASSERT_EQ(imodg(i, gg.get()), static_cast<int32_t>(mpz_get_si(remainder.get())));
        ASSERT_EQ(idivg(i, gg.get()), static_cast<int32_t>(mpz_get_si(remainder.get())));
        ASSERT_EQ(ToMpz(gg.get()), quotient);
        ASSERT_TRUE(IsWellFormed(gg.get()));
        ASSERT_TRUE(probe.Unchanged());
    }
}

TEST_F(GiantDivisionOracle, GiantDivisors) {
    for (int iteration = 0; iteration < 120; ++iteration) {
        const Mpz n = random.signedValue(random.digits(512));
        // Divisors are positive magnitudes because negative ones are refused. Every fourth divisor
        // is drawn with a limit of 4 digits instead of 512, which covers short divisors against
        // long dividends.
        const Mpz d = random.magnitude(random.digits(iteration % 4 == 0 ? 4 : 512));
        Mpz quotient, remainder;
        // mpz_tdiv_qr truncates the quotient and gives the remainder the dividend's sign, the same
        // convention that divg and modg follow.
        mpz_tdiv_qr(quotient.get(), remainder.get(), n.get(), d.get());
        GiantPtr gd = GiantOf(d);
        GiantPtr gq = GiantOf(n);
        GiantPtr gr = GiantOf(n);
        PoolDepthProbe probe;
        divg(gd.get(), gq.get());
        modg(gd.get(), gr.get());
        ASSERT_EQ(ToMpz(gq.get()), quotient);
        ASSERT_EQ(ToMpz(gr.get()), remainder);
        ASSERT_TRUE(IsWellFormed(gq.get()));
        ASSERT_TRUE(IsWellFormed(gr.get()));
        ASSERT_EQ(ToMpz(gd.get()), d);
        ASSERT_TRUE(probe.Unchanged());
    }
}

TEST_F(GiantDivisionOracle, DividendsNearCapacity) {
    for (int iteration = 0; iteration < 6; ++iteration) {
        // Dividends of about 1000 to 1024 digits reach the 1024 digits a record holds, while
        // divisors stay at or below 1000 digits.
        const Mpz n = random.signedValue(1000 + static_cast<int32_t>(random.below(25)));
        const Mpz d = random.magnitude(1000 - static_cast<int32_t>(random.below(40)));
        Mpz quotient, remainder;
        mpz_tdiv_qr(quotient.get(), remainder.get(), n.get(), d.get());
        GiantPtr gd = GiantOf(d);
        GiantPtr gq = GiantOf(n);
        GiantPtr gr = GiantOf(n);
        divg(gd.get(), gq.get());
        modg(gd.get(), gr.get());
        ASSERT_EQ(ToMpz(gq.get()), quotient);
        ASSERT_EQ(ToMpz(gr.get()), remainder);
    }
}

TEST(GiantDivision, AFullRecordDividesByOneAndBySmallDivisors) {
    // 1024 digits of 0xFFFFFFFF make 2^32768 - 1, a full record. Because 2^32 - 1 divides 2^32768
    // - 1, and 3 divides 2^32 - 1, both 3 and 0xFFFFFFFF leave remainder 0, and divisor 1 returns
    // the dividend itself.
    std::vector<uint32_t> full(1024, 0xFFFFFFFFu);
    for (uint32_t divisor : {1u, 3u, 0xFFFFFFFFu}) {
        GiantPtr d = GiantOf(divisor);
        GiantPtr q = MakeGiant();
        GiantPtr r = MakeGiant();
        pdwtog(full.data(), 1024, q.get());
        pdwtog(full.data(), 1024, r.get());
        // The dividend is read back before divg overwrites q.
        const Mpz n = ToMpz(q.get());
        divg(d.get(), q.get());
        modg(d.get(), r.get());
        Mpz quotient, remainder;
        mpz_tdiv_qr(quotient.get(), remainder.get(), n.get(), Mpz(static_cast<long>(divisor)).get());
        EXPECT_EQ(ToMpz(q.get()), quotient) << divisor;
        EXPECT_EQ(ToMpz(r.get()), remainder) << divisor;
    }
}

TEST_F(GiantDivisionOracle, PowerOfTwoQuotient) {
    for (int iteration = 0; iteration < 200; ++iteration) {
        const Mpz v = random.magnitude(random.digits(512));
        // Every fourth u equals v, where the expected result is exactly 1.
        const Mpz u = iteration % 4 == 0 ? v : random.magnitude(random.digits(512));
        // The largest 2^k with 2^k * v <= u is 2^(bitlen(u div v) - 1), or 0 when u < v.
        Mpz quotient, expected;
        mpz_tdiv_q(quotient.get(), u.get(), v.get());
        // For u = 17 and v = 3 the truncated quotient is 5, which is three bits long, so bit 2 is
        // set and expected is 4. A zero quotient leaves expected at 0.
        if (mpz_sgn(quotient.get()) != 0) mpz_setbit(expected.get(), mpz_sizeinbase(quotient.get(), 2) - 1);
        GiantPtr gv = GiantOf(v);
        GiantPtr gu = GiantOf(u);
        PoolDepthProbe probe;
        bdivg(gv.get(), gu.get());
        ASSERT_EQ(ToMpz(gu.get()), expected);
        ASSERT_TRUE(IsWellFormed(gu.get()));
        ASSERT_TRUE(probe.Unchanged());
    }
}

TEST_F(GiantDivisionOracle, CachedReciprocalDivision) {
    for (int iteration = 0; iteration < 80; ++iteration) {
        const Mpz d = random.magnitude(random.digits(iteration % 8 == 0 ? 500 : 64));
        GiantPtr gd = GiantOf(d);
        // gtodivisor stores its argument as the calling thread's divisor and leaves the giant
        // unchanged; divgnext and modgnext then divide by that stored value. Every eighth divisor
        // may have up to 500 digits, the rest up to 64.
        gtodivisor(gd.get());
        ASSERT_EQ(ToMpz(gd.get()), d);
        for (int k = 0; k < 4; ++k) {
            // Mostly below d^2, the range of the estimate; sometimes far above it.
            Mpz n;
            const mp_bitcnt_t dBits = mpz_sizeinbase(d.get(), 2);
            // For k below 3 the dividend has 1 to 2*dBits bits. For k == 3 it has more than
            // 2*dBits bits, beyond d^2. Anything over 32 * 1024 bits, the record's capacity, is
            // skipped.
            const mp_bitcnt_t nBits = k == 3 ? 2 * dBits + 1 + random.below(2000) : random.below(2 * dBits) + 1;
            if (nBits > 32 * 1024) continue;
            mpz_urandomb(n.get(), random.state(), nBits);
            if (random.below(2) != 0) mpz_neg(n.get(), n.get());
            Mpz quotient, modulus;
            mpz_tdiv_q(quotient.get(), n.get(), d.get());
            mpz_mod(modulus.get(), n.get(), d.get());  // 0..d-1 for negative n too
            GiantPtr gq = GiantOf(n);
            GiantPtr gr = GiantOf(n);
            PoolDepthProbe probe;
            divgnext(gq.get());
            modgnext(gr.get());
            ASSERT_EQ(ToMpz(gq.get()), quotient) << "n bits " << nBits;
            ASSERT_EQ(ToMpz(gr.get()), modulus) << "n bits " << nBits;
            ASSERT_TRUE(IsWellFormed(gq.get()));
            ASSERT_TRUE(IsWellFormed(gr.get()));
            ASSERT_TRUE(probe.Unchanged());
        }
    }
}

TEST(GiantReciprocal, ExactMultiplesAndEdges) {
    GiantPtr d = GiantOf(7);
    gtodivisor(d.get());
    struct Case {
        long n, quotient, modulus;
    };
    // With 7 cached, -50 gives quotient -7 (truncated) but modulus 6, since -50 = 7 * (-8) + 6.
    // For negative n the two results therefore come from different roundings, and -1 gives 0 and
    // 6.
    const Case cases[] = {{0, 0, 0}, {6, 0, 6}, {7, 1, 0}, {48, 6, 6}, {49, 7, 0}, {-49, -7, 0}, {-50, -7, 6}, {-1, 0, 6}};
    for (const Case& c : cases) {
        GiantPtr q = GiantOf(c.n);
        GiantPtr r = GiantOf(c.n);
        divgnext(q.get());
        modgnext(r.get());
        EXPECT_EQ(ToMpz(q.get()), Mpz(c.quotient)) << c.n;
        EXPECT_EQ(ToMpz(r.get()), Mpz(c.modulus)) << c.n;
    }
    // With 1 cached, every value reduces to zero, which the check reads directly as a sign field
    // of 0.
    GiantPtr one = GiantOf(1);
    gtodivisor(one.get());
    GiantPtr n = GiantOf(-12345);
    modgnext(n.get());
    EXPECT_EQ(n->sign, 0);
}

TEST(GiantReciprocal, RefusedDivisorKeepsTheCache) {
    GiantPtr seven = GiantOf(7);
    gtodivisor(seven.get());
    GiantPtr zero = GiantOf(0);
    GiantPtr negative = GiantOf(-5);
    // gtodivisor refuses zero and negative divisors with the same messages divg uses and leaves
    // the refused giant untouched. The previously cached 7 stays in place, so 20 mod 7 = 6
    // afterwards.
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { gtodivisor(zero.get()); }), "Zero division in divg");
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { gtodivisor(negative.get()); }),
              "Negative divisor is not enabled in divg");
    EXPECT_EQ(gtoi(negative.get()), -5);
    GiantPtr n = GiantOf(20);
    modgnext(n.get());
    EXPECT_EQ(gtoi(n.get()), 6);
}

TEST(GiantReciprocal, EachThreadHasItsOwnCacheAndPool) {
    GiantPtr seven = GiantOf(7);
    gtodivisor(seven.get());
    // popg takes a giant from the calling thread's pool and pushg(1) returns it at once. Only the
    // address is kept, to compare with the one the other thread receives.
    GiantInt mainPoolGiant = popg();
    pushg(1);
    GiantInt otherPoolGiant = nullptr;
    int32_t otherModulus = -1;
    std::string emptyCacheMessage;
    std::thread other([&] {
        otherPoolGiant = popg();
        pushg(1);
        GiantPtr n = GiantOf(20);
        // Nothing is cached on a new thread: the divisor is still 0.
        emptyCacheMessage = kxtest::ErrorText<EGiantIntError>([&] { modgnext(n.get()); });
        GiantPtr eleven = GiantOf(11);
        gtodivisor(eleven.get());
        // Once this thread caches 11, 20 mod 11 = 9.
        modgnext(n.get());
        otherModulus = gtoi(n.get());
    });
    // The lambda writes these locals by reference; joining before reading them orders those writes
    // before the checks.
    other.join();
    EXPECT_NE(otherPoolGiant, mainPoolGiant);
    EXPECT_EQ(emptyCacheMessage, "Zero division in modg");
    EXPECT_EQ(otherModulus, 9);
    // The main thread's cache still holds 7 after the other thread cached 11, so 20 mod 7 = 6.
    GiantPtr n = GiantOf(20);
    modgnext(n.get());
    EXPECT_EQ(gtoi(n.get()), 6);
}

}  // namespace
}  // namespace kx::test
