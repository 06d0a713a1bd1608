// Modular exponentiation and integer powers: hand-picked cases, the cache it leaves, and GMP.
#include <gmp.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "GiantTestSupport.h"
#include "GiantReciprocal.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

TEST(GiantPowerMod, HandPickedPowers) {
    struct Case {
        const char *x, *n, *g, *expected;
    };
    const Case cases[] = {
        {"4", "d", "1f1", "1bd"},           // 4^13 mod 497 = 445
        {"4", "0", "1f1", "1"},             // n = 0 gives 1
        {"2", "a", "3e8", "18"},            // 2^10 mod 1000 = 24
        {"5", "0", "1", "1"},               // even modulo 1
        {"5", "3", "1", "0"},
        {"4", "-d", "1f1", "1bd"},          // the exponent's sign is ignored
        {"-2", "3", "5", "2"},              // -8 mod 5
        {"-a", "1", "5", "0"},              // a negative multiple of g gives 0, not g
        {"0", "5", "7", "0"},
        {"3", "1ffffffffffffffe", "1fffffffffffffff", "1"},   // Fermat: 2^61 - 1 is prime
        {"3", "5", "9", "0"},               // a product that is a multiple of an odd modulus
        {"10000000000000001", "3", "100000000000000020000000000000001", "0"},
    };
    for (const Case& c : cases) {
        GiantPtr x = GiantOf(Mpz(c.x));
        GiantPtr n = GiantOf(Mpz(c.n));
        GiantPtr g = GiantOf(Mpz(c.g));
        PoolDepthProbe probe;
        powermodg(x.get(), n.get(), g.get());
        EXPECT_EQ(ToMpz(x.get()), Mpz(c.expected)) << c.x << "^" << c.n << " mod " << c.g;
        EXPECT_TRUE(IsWellFormed(x.get()));
        EXPECT_EQ(ToMpz(n.get()), Mpz(c.n));
        EXPECT_EQ(ToMpz(g.get()), Mpz(c.g));
        EXPECT_TRUE(probe.Unchanged());
    }
}

TEST(GiantPowerMod, RefusesAZeroOrNegativeModulus) {
    GiantPtr x = GiantOf(4);
    GiantPtr n = GiantOf(13);
    GiantPtr zero = GiantOf(0);
    GiantPtr negative = GiantOf(-497);
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { powermodg(x.get(), n.get(), zero.get()); }),
              "Zero division in divg");
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { powermodg(x.get(), n.get(), negative.get()); }),
              "Negative divisor is not enabled in divg");
}

TEST(GiantPowerMod, LeavesItsModulusCached) {
    GiantPtr x = GiantOf(4);
    GiantPtr n = GiantOf(13);
    GiantPtr g = GiantOf(497);
    powermodg(x.get(), n.get(), g.get());
    GiantPtr v = GiantOf(1000);
    modgnext(v.get());
    EXPECT_EQ(gtoi(v.get()), 6);
    GiantPtr w = GiantOf(1000);
    divgnext(w.get());
    EXPECT_EQ(gtoi(w.get()), 2);
}

// powermodg(x, n, g) against mpz_powm: the value, normal form, and the pool as it was.
testing::AssertionResult PowerModAgreesWithGmp(const Mpz& x, const Mpz& n, const Mpz& g) {
    Mpz expected;
    mpz_powm(expected.get(), x.get(), n.get(), g.get());
    GiantPtr gx = GiantOf(x);
    GiantPtr gn = GiantOf(n);
    GiantPtr gg = GiantOf(g);
    PoolDepthProbe probe;
    powermodg(gx.get(), gn.get(), gg.get());
    if (ToMpz(gx.get()) != expected)
        return testing::AssertionFailure() << "kit " << ToMpz(gx.get()).hex() << ", GMP " << expected.hex();
    if (!IsWellFormed(gx.get())) return testing::AssertionFailure() << "result not in normal form";
    if (!probe.Unchanged()) return testing::AssertionFailure() << "pool depth changed";
    return testing::AssertionSuccess();
}

TEST(GiantPowerMod, BasesLargerThanTheModulus) {
    RandomOperands random(0x5EED0003);
    const Mpz x = random.signedValue(1000);
    const Mpz n = random.magnitude(3);
    const Mpz g = random.magnitude(2);
    Mpz expected;
    mpz_powm(expected.get(), x.get(), n.get(), g.get());
    GiantPtr gx = GiantOf(x);
    GiantPtr gn = GiantOf(n);
    GiantPtr gg = GiantOf(g);
    powermodg(gx.get(), gn.get(), gg.get());
    EXPECT_EQ(ToMpz(gx.get()), expected);
}

TEST(GiantPowerMod, AgreesWithGmp) {
    RandomOperands random(0x5EED0004);
    for (int iteration = 0; iteration < 40; ++iteration) {
        // Moduli of 512 to 4096 bits, odd and even; every fourth one small.
        const mp_bitcnt_t modulusBits = iteration % 4 == 3 ? 1 + random.below(96) : 512 + random.below(3585);
        Mpz g, x, n;
        do {
            mpz_urandomb(g.get(), random.state(), modulusBits);
        } while (mpz_cmp_ui(g.get(), 1) <= 0);
        mpz_urandomb(x.get(), random.state(), modulusBits + random.below(64));
        if (random.below(2) != 0) mpz_neg(x.get(), x.get());
        mpz_urandomb(n.get(), random.state(), 1 + random.below(modulusBits));
        if (mpz_sgn(n.get()) == 0) mpz_set_ui(n.get(), 1);
        ASSERT_TRUE(PowerModAgreesWithGmp(x, n, g)) << "modulus bits " << modulusBits;
    }
}

// A prepared modulus against GMP, for odd and even moduli of the 64-bit and the vector products'
// sizes and tiny ones: powers of any value; each Reset lets the next modulus in. It takes nothing from the pool, and the
// thread's divisor cache keeps what it held.
TEST(GiantPreparedModulus, AgreesWithGmpAndLeavesTheThreadCache) {
    RandomOperands random(0x5EED0009);
    giant::TPreparedModulus prepared;
    GiantPtr cached = GiantOf(497);
    for (int iteration = 0; iteration < 24; ++iteration) {
        const mp_bitcnt_t bits = iteration % 4 == 3 ? 2 + random.below(96) : 256 + random.below(3841);
        Mpz m;
        do {
            mpz_urandomb(m.get(), random.state(), bits);
        } while (mpz_cmp_ui(m.get(), 1) <= 0);
        SCOPED_TRACE(testing::Message() << "modulus " << m.hex());
        GiantPtr gm = GiantOf(m);
        prepared.Reset();
        gtodivisor(cached.get());
        PoolDepthProbe probe;
        for (int k = 0; k < 3; ++k) {
            const Mpz x = random.signedValue(random.digits(2 * static_cast<int32_t>(bits / 32) + 2));
            Mpz n, expected;
            mpz_urandomb(n.get(), random.state(), 1 + random.below(bits));
            GiantPtr gx = GiantOf(x), gn = GiantOf(n);
            prepared.Power(gx.get(), gn.get(), gm.get());
            mpz_powm(expected.get(), x.get(), n.get(), m.get());
            EXPECT_EQ(ToMpz(gx.get()), expected) << "power";
            EXPECT_TRUE(IsWellFormed(gx.get()));
        }
        EXPECT_TRUE(probe.Unchanged());
        GiantPtr v = GiantOf(1000);
        modgnext(v.get());
        EXPECT_EQ(gtoi(v.get()), 6) << "the thread's divisor changed";
    }
}

// Exponents whose bit patterns stress the scan over the exponent: single bits, runs of ones and
// runs of zeros longer than any window, at lengths around each change of window width.
TEST(GiantPowerMod, ExponentShapesAgreeWithGmp) {
    RandomOperands random(0x5EED0008);
    const Mpz g = random.magnitude(32);
    const Mpz x = random.magnitude(31);
    for (unsigned long bits : {1ul, 2ul, 5ul, 6ul, 24ul, 25ul, 96ul, 97ul, 384ul, 385ul, 768ul, 769ul, 1000ul, 2049ul}) {
        Mpz ones, single, sparse, mixed;
        mpz_ui_pow_ui(single.get(), 2, bits - 1);                // 100...0
        mpz_mul_2exp(ones.get(), Mpz(1L).get(), bits);
        mpz_sub_ui(ones.get(), ones.get(), 1);                   // 111...1
        mpz_set(sparse.get(), single.get());
        for (unsigned long b = 0; b + 7 < bits; b += 7) mpz_setbit(sparse.get(), b);  // 1000000 1000000 ...
        mpz_urandomb(mixed.get(), random.state(), bits);
        mpz_setbit(mixed.get(), bits - 1);
        for (const Mpz& n : {single, ones, sparse, mixed}) {
            ASSERT_TRUE(PowerModAgreesWithGmp(x, n, g)) << "exponent " << n.hex();
        }
    }
}

// Odd moduli take Montgomery products: over 64-bit limbs, or from 831 to 8318 bits over 52-bit
// vector limbs where the processor has them. Their shapes: odd and even digit counts
// (a top limb half used or full), one digit, all ones, a lone top bit, and the largest modulus whose
// reciprocal the record holds; bases at the edges 0, 1 and N-1, above N and negative. The divisor
// cache must hold the modulus afterwards, as on the other path.
TEST(GiantPowerMod, OddModuliOfEveryLimbShapeAgreeWithGmp) {
    RandomOperands random(0x5EED0009);
    std::vector<Mpz> moduli;
    for (int32_t digitCount : {1, 2, 3, 4, 5, 16, 17, 31, 32, 33, 63, 64, 65, 128, 256}) {
        Mpz g = random.magnitude(digitCount);
        mpz_setbit(g.get(), 0);
        moduli.push_back(g);
        Mpz ones;
        mpz_ui_pow_ui(ones.get(), 2, 32ul * static_cast<unsigned long>(digitCount));
        mpz_sub_ui(ones.get(), ones.get(), 1);  // every bit set
        moduli.push_back(ones);
        Mpz lone;
        mpz_ui_pow_ui(lone.get(), 2, 32ul * static_cast<unsigned long>(digitCount) - 1);
        mpz_add_ui(lone.get(), lone.get(), 1);  // top bit and bit 0 only
        moduli.push_back(lone);
    }
    Mpz largest;
    mpz_ui_pow_ui(largest.get(), 2, 16360);  // 512 digits, 256 limbs
    mpz_add_ui(largest.get(), largest.get(), 3);
    moduli.push_back(largest);
    moduli.push_back(Mpz(3L));

    for (const Mpz& g : moduli) {
        const int32_t digitCount = DigitCount(g);
        Mpz below;
        mpz_sub_ui(below.get(), g.get(), 1);
        std::vector<Mpz> bases = {Mpz(0L), Mpz(1L), below, random.magnitude(digitCount + 1),
                                  random.signedValue(digitCount)};
        for (const Mpz& x : bases) {
            // Full-length exponents up to 65 digits; short ones above, where squarings are slow.
            Mpz n = digitCount >= 128 ? random.magnitude(2) : random.magnitude(digitCount);
            ASSERT_TRUE(PowerModAgreesWithGmp(x, n, g)) << "modulus " << g.hex() << " base " << x.hex();
        }
        Mpz square, remainder;
        mpz_mul(square.get(), below.get(), below.get());
        mpz_mod(remainder.get(), square.get(), g.get());
        GiantPtr v = GiantOf(square);
        modgnext(v.get());
        ASSERT_EQ(ToMpz(v.get()), remainder) << "cached modulus " << g.hex();
    }
}

// Squarings at every limb count up to 80, where the columns of cross products take every length
// and those of a compiled-in limb count meet the others: random odd moduli with random bases and
// with a base of all ones above them, and the all-ones modulus.
TEST(GiantPowerMod, SquaringsAtEveryLimbCountAgreeWithGmp) {
    RandomOperands random(0x5EED000A);
    for (int32_t digitCount = 1; digitCount <= 160; ++digitCount) {
        Mpz g = random.magnitude(digitCount);
        mpz_setbit(g.get(), 0);
        Mpz ones;
        mpz_ui_pow_ui(ones.get(), 2, 32ul * static_cast<unsigned long>(digitCount));
        mpz_sub_ui(ones.get(), ones.get(), 1);
        const Mpz n = random.magnitude(2);
        ASSERT_TRUE(PowerModAgreesWithGmp(random.magnitude(digitCount), n, g)) << "modulus " << g.hex();
        ASSERT_TRUE(PowerModAgreesWithGmp(ones, n, g)) << "modulus " << g.hex();
        ASSERT_TRUE(PowerModAgreesWithGmp(random.magnitude(digitCount), n, ones)) << "modulus " << ones.hex();
    }
}

TEST(GiantPower, HandPickedPowers) {
    struct Case {
        int32_t a, b;
        const char* expected;
    };
    const Case cases[] = {
        {2, 10, "400"}, {-3, 3, "-1b"}, {-3, 4, "51"}, {7, 0, "1"}, {7, -5, "1"}, {0, 0, "1"}, {0, 3, "0"},
        {INT_MIN, 2, "4000000000000000"},
    };
    for (const Case& c : cases) {
        GiantPtr g = MakeGiant();
        powerg(c.a, c.b, g.get());
        EXPECT_EQ(ToMpz(g.get()), Mpz(c.expected)) << c.a << "^" << c.b;
        EXPECT_TRUE(IsWellFormed(g.get()));
    }
}

TEST(GiantPower, AgreesWithGmpUpToTheRecordsCapacity) {
    RandomOperands random(0x5EED0005);
    for (int iteration = 0; iteration < 100; ++iteration) {
        const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(random.below(ULONG_MAX))) >> random.below(31);
        const int32_t b = static_cast<int32_t>(random.below(iteration % 10 == 0 ? 1000 : 100));
        Mpz expected;
        mpz_set_si(expected.get(), a);
        mpz_pow_ui(expected.get(), expected.get(), static_cast<unsigned long>(b));
        GiantPtr g = MakeGiant();
        PoolDepthProbe probe;
        powerg(a, b, g.get());
        ASSERT_EQ(ToMpz(g.get()), expected) << a << "^" << b;
        ASSERT_TRUE(probe.Unchanged());
    }
    GiantPtr g = MakeGiant();
    powerg(2, 32767, g.get());  // the largest power of two the record holds
    EXPECT_EQ(g->sign, 1024);
    EXPECT_EQ(g->digits[1023], 0x80000000u);
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { powerg(2, 40000, g.get()); }),
              "Multiplication overflow in squareg");
}

}  // namespace
}  // namespace kx::test
