// Modular inverses and greatest common divisors: hand-picked cases and GMP.
#include <gmp.h>
#include <gtest/gtest.h>

#include "GiantTestSupport.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

using InverseFunction = bool (*)(GiantInt, GiantInt);

// Pairs each inverse routine with a name for failure messages and with the way it reports a
// missing inverse, so one table drives both tests.
struct NamedInverse {
    const char* name;
    InverseFunction function;
    bool leavesXOnFailure;  // mod_inverse keeps x; the others put the common divisor there
};

// Each routine takes the modulus n and then x, returns whether x has an inverse mod n, and
// overwrites x. On success x becomes the inverse; on failure x becomes gcd(x, n), except under
// mod_inverse, which leaves x as it was.
const NamedInverse inverses[] = {
    {"invmodg", invmodg, false},
    {"binvg", binvg, false},
    {"mod_inverse", mod_inverse, true},
};

TEST(GiantInverse, HandPickedInverses) {
    struct Case {
        long n, x;
        bool exists;
        long inverse, gcd;
    };
    // 17 * 2753 = 46801 = 15 * 3120 + 1, so 2753 is the inverse, and 3137 reduces to 17 and gets
    // the same answer. 8 and -8 share 4 with 12, and 0 shares 12 itself, so neither has an
    // inverse.
    const Case cases[] = {
        {3120, 17, true, 2753, 1},
        {3120, -17, true, 367, 1},  // the inverse of the residue 3103
        {3120, 3137, true, 2753, 1},
        {12, 8, false, 0, 4},
        {12, -8, false, 0, 4},
        {12, 0, false, 0, 12},
        {12, 1, true, 1, 1},
        {12, 13, true, 1, 1},
        {12, 11, true, 11, 1},
        {2, 1, true, 1, 1},
    };
    for (const NamedInverse& f : inverses) {
        for (const Case& c : cases) {
            GiantPtr n = GiantOf(c.n);
            GiantPtr x = GiantOf(c.x);
            PoolDepthProbe probe;
            EXPECT_EQ(f.function(n.get(), x.get()), c.exists) << f.name << " " << c.x << " mod " << c.n;
            // On success the inverse is expected; on failure the expected value is either the
            // untouched x or the gcd, as the table entry says.
            const long expected = c.exists ? c.inverse : f.leavesXOnFailure ? c.x : c.gcd;
            EXPECT_EQ(ToMpz(x.get()), Mpz(expected)) << f.name << " " << c.x << " mod " << c.n;
            // n must come back unchanged whatever the outcome.
            EXPECT_EQ(gtoi(n.get()), c.n);
            EXPECT_TRUE(probe.Unchanged()) << f.name;
        }
    }
}

TEST(GiantInverse, AgreesWithGmp) {
    RandomOperands random(0x5EED0006);
    for (const NamedInverse& f : inverses) {
        for (int iteration = 0; iteration < 60; ++iteration) {
            const int32_t maxDigits = 512;
            const Mpz n = random.magnitude(random.digits(maxDigits));
            if (mpz_cmp_ui(n.get(), 1) == 0) continue;
            Mpz x = random.signedValue(random.digits(maxDigits));
            // Multiplying x and n by the same one-digit factor forces a common divisor unless that
            // factor is 1. For that reason the expected outcome is computed from the gcd rather
            // than assumed to be failure.
            if (iteration % 4 == 0) {
                // A shared factor: no inverse.
                Mpz factor = random.magnitude(1);
                mpz_mul(x.get(), x.get(), factor.get());
                Mpz nf;
                mpz_mul(nf.get(), n.get(), factor.get());
                // Products over 32 * 1000 bits are skipped, which keeps n below the record's 32 *
                // 1024 bits.
                if (mpz_sizeinbase(nf.get(), 2) > 32 * 1000) continue;
                const Mpz xCopy = x;
                Mpz gcd;
                mpz_gcd(gcd.get(), xCopy.get(), nf.get());
                GiantPtr gn = GiantOf(nf);
                GiantPtr gx = GiantOf(x);
                PoolDepthProbe probe;
                ASSERT_EQ(f.function(gn.get(), gx.get()), mpz_cmp_ui(gcd.get(), 1) == 0) << f.name;
                if (mpz_cmp_ui(gcd.get(), 1) != 0) {
                    ASSERT_EQ(ToMpz(gx.get()), f.leavesXOnFailure ? x : gcd) << f.name;
                }
                ASSERT_TRUE(probe.Unchanged());
                continue;
            }
            Mpz expected;
            // mpz_invert returns nonzero exactly when the inverse exists and then yields it in
            // 0..n-1, the value the routines must produce.
            const bool exists = mpz_invert(expected.get(), x.get(), n.get()) != 0;
            Mpz gcd;
            mpz_gcd(gcd.get(), x.get(), n.get());
            GiantPtr gn = GiantOf(n);
            GiantPtr gx = GiantOf(x);
            PoolDepthProbe probe;
            ASSERT_EQ(f.function(gn.get(), gx.get()), exists) << f.name;
            ASSERT_EQ(ToMpz(gx.get()), exists ? expected : f.leavesXOnFailure ? x : gcd) << f.name;
            ASSERT_TRUE(IsWellFormed(gx.get()));
            ASSERT_EQ(ToMpz(gn.get()), n);
            ASSERT_TRUE(probe.Unchanged());
        }
    }
}

TEST(GiantGcd, HandPickedDivisors) {
    struct Case {
        const char *a, *b, *expected;
    };
    // gcdg(a, b) replaces b with the greatest common divisor and leaves a alone. Here gcd(0, 0)
    // comes out as 1, and zero paired with -5 yields -5 with its sign. Nonzero negatives give a
    // positive result, as -c with 12 gives 6. 2^40 and 2^35 * 3 share 2^35, written 800000000.
    const Case cases[] = {
        {"0", "0", "1"},
        {"c", "12", "6"},
        {"10000000000", "1800000000", "800000000"},  // 2^40 and 2^35 * 3
        {"0", "-5", "-5"},
        {"-5", "0", "-5"},
        {"-c", "12", "6"},
        {"c", "-12", "6"},
        {"7", "7", "7"},
        {"1", "ffffffffffffffffffff", "1"},
    };
    for (const Case& c : cases) {
        GiantPtr a = GiantOf(Mpz(c.a));
        GiantPtr b = GiantOf(Mpz(c.b));
        gcdg(a.get(), b.get());
        EXPECT_EQ(ToMpz(b.get()), Mpz(c.expected)) << c.a << ", " << c.b;
        EXPECT_EQ(ToMpz(a.get()), Mpz(c.a));
    }
}

TEST(GiantGcd, AgreesWithGmp) {
    RandomOperands random(0x5EED0007);
    for (int iteration = 0; iteration < 100; ++iteration) {
        Mpz a = random.signedValue(random.digits(512));
        Mpz b = random.signedValue(random.digits(512));
        // Every third pair is built as a random multiple of a shared factor, then each side is
        // shifted left by a random bit count below 100, so both operands carry a large common
        // factor and powers of two.
        if (iteration % 3 == 0) {
            // A large common factor, with powers of two on both sides.
            const Mpz common = random.magnitude(random.digits(32));
            mpz_mul(a.get(), random.signedValue(random.digits(64)).get(), common.get());
            mpz_mul(b.get(), random.signedValue(random.digits(64)).get(), common.get());
            mpz_mul_2exp(a.get(), a.get(), random.below(100));
            mpz_mul_2exp(b.get(), b.get(), random.below(100));
        }
        Mpz expected;
        mpz_gcd(expected.get(), a.get(), b.get());
        GiantPtr ga = GiantOf(a);
        GiantPtr gb = GiantOf(b);
        PoolDepthProbe probe;
        gcdg(ga.get(), gb.get());
        ASSERT_EQ(ToMpz(gb.get()), expected);
        ASSERT_TRUE(IsWellFormed(gb.get()));
        // a must come back unchanged.
        ASSERT_EQ(ToMpz(ga.get()), a);
        ASSERT_TRUE(probe.Unchanged());
    }
}

}  // namespace
}  // namespace kx::test
