// Primality tests and random giants: trial division and the probable-prime test against GMP on
// small ranges, random odd numbers, known primes, semiprimes and Carmichael numbers that pass the
// base-210 Fermat test; the shapes of random giants.
#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GiantTestSupport.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

constexpr int32_t Rounds = 20;

bool GmpIsPrime(const Mpz& z) {
    return mpz_probab_prime_p(z.get(), 40) != 0;
}

Mpz PowerOfTwo(unsigned long e) {
    Mpz z;
    mpz_ui_pow_ui(z.get(), 2, e);
    return z;
}

Mpz Plus(const Mpz& z, long v) {
    Mpz r;
    if (v >= 0) {
        mpz_add_ui(r.get(), z.get(), static_cast<unsigned long>(v));
    } else {
        mpz_sub_ui(r.get(), z.get(), static_cast<unsigned long>(-v));
    }
    return r;
}

// ---- Trial division -----------------------------------------------------------------------------

TEST(GiantIntIsPrime, HandPickedValues) {
    struct Case {
        int64_t n;
        bool prime;
    };
    const Case cases[] = {
        {1, false}, {2, true}, {3, true}, {4, false}, {9, false}, {25, false}, {97, true},
        {4294967291LL, true},              // the largest prime below 2^32
        {0, false}, {-7, false}, {-2, false},
        {4294967297LL, false},             // 2^32 + 1 = 641 * 6700417
        {2147483647LL, true},              // 2^31 - 1
        {1000000007LL * 1000003LL, false}, // factors far from the start of the scan
        {1099511627689LL, true},           // the largest prime below 2^40
        {1048573LL * 1048573LL, false},    // the square of a prime: the scan must reach the root
    };
    for (const Case& c : cases) EXPECT_EQ(IntIsPrime(c.n), c.prime) << c.n;
}

TEST(GiantIntIsPrime, AgreesWithGmpOnEverySmallValueAndOnRandomFortyBitValues) {
    for (long n = -20; n <= 20000; ++n) {
        ASSERT_EQ(IntIsPrime(n), n > 0 && GmpIsPrime(Mpz(n))) << n;
    }
    RandomOperands random(101);
    for (int i = 0; i < 300; ++i) {
        const int64_t n = static_cast<int64_t>(random.below(1ul << 40)) | 1;
        ASSERT_EQ(IntIsPrime(n), GmpIsPrime(Mpz(static_cast<long>(n)))) << n;
    }
}

// ---- Miller-Rabin and isprime -------------------------------------------------------------------

TEST(GiantIsPrime, HandPickedValues) {
    struct Case {
        Mpz value;
        bool prime;
        const char* what;
    };
    const std::vector<Case> cases = {
        {Mpz(0L), false, "zero"},
        {Mpz(1), false, "one"},
        {Mpz(2), true, "two"},
        {Mpz(7), true, "seven, by trial division"},
        {Mpz(4294967291L), true, "largest one-digit prime"},
        {Plus(PowerOfTwo(64), 1), false, "2^64 + 1 fails the Fermat test"},
        {PowerOfTwo(64), false, "2^64 is even"},
        {Plus(PowerOfTwo(61), -1), true, "2^61 - 1"},
        {Plus(PowerOfTwo(127), -1), true, "2^127 - 1"},
        {Plus(PowerOfTwo(521), -1), true, "2^521 - 1"},
        {Plus(PowerOfTwo(128), -159), true, "largest prime below 2^128"},
        {Mpz("ffffffff00000001"), true, "2^64 - 2^32 + 1"},
        {Plus(PowerOfTwo(32), 15), true, "smallest prime above 2^32"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(GmpIsPrime(c.value), c.prime) << c.what;
        GiantPtr g = GiantOf(c.value);
        PoolDepthProbe probe;
        EXPECT_EQ(isprime(g.get(), Rounds), c.prime) << c.what;
        EXPECT_EQ(ToMpz(g.get()), c.value) << c.what;
        EXPECT_TRUE(probe.Unchanged()) << c.what;
    }
}

TEST(GiantIsPrime, NegativeValuesAreMadePositiveInPlace) {
    GiantPtr g = GiantOf(-13);
    EXPECT_TRUE(isprime(g.get(), Rounds));
    EXPECT_EQ(gtoi(g.get()), 13);

    const Mpz big = Plus(PowerOfTwo(89), -1);  // a Mersenne prime
    Mpz negative;
    mpz_neg(negative.get(), big.get());
    GiantPtr h = GiantOf(negative);
    EXPECT_TRUE(isprime(h.get(), Rounds));
    EXPECT_EQ(ToMpz(h.get()), big);

    GiantPtr e = GiantOf(-12);
    EXPECT_FALSE(isprime(e.get(), Rounds));
    EXPECT_EQ(gtoi(e.get()), 12);
}

TEST(GiantMillerRabin, SmallMultiplesOfTheFermatBaseFail) {
    // 210 = 2*3*5*7: the Fermat test by 210 cannot pass modulo 3, 5 or 7.
    for (long n : {3L, 5L, 7L}) {
        GiantPtr g = GiantOf(n);
        EXPECT_FALSE(MillerRabinPrimeTest(g.get(), Rounds)) << n;
    }
    GiantPtr eleven = GiantOf(11);
    EXPECT_TRUE(MillerRabinPrimeTest(eleven.get(), Rounds));
}

TEST(GiantMillerRabin, EvenOrTooSmallValuesAreNotPrime) {
    const std::vector<Mpz> values = {Mpz(0L), Mpz(1), Mpz(2), Mpz(4), Mpz(-1), Mpz(-3), Mpz(-13),
                                     PowerOfTwo(64), Plus(PowerOfTwo(127), -2), PowerOfTwo(32767)};
    for (const Mpz& v : values) {
        GiantPtr g = GiantOf(v);
        PoolDepthProbe probe;
        EXPECT_FALSE(MillerRabinPrimeTest(g.get(), Rounds)) << v.hex();
        EXPECT_EQ(ToMpz(g.get()), v);
        EXPECT_TRUE(probe.Unchanged());
    }
}

TEST(GiantMillerRabin, ZeroRoundsLeaveOnlyTheFermatTest) {
    // 2^64 + 1 fails the Fermat test at once; a Carmichael number prime to 210 passes it.
    GiantPtr fermatComposite = GiantOf(Plus(PowerOfTwo(64), 1));
    EXPECT_FALSE(MillerRabinPrimeTest(fermatComposite.get(), 0));
    // The Carmichael number 37 * 73 * 109 = 294409 is prime to 210.
    GiantPtr carmichael = GiantOf(294409);
    EXPECT_TRUE(MillerRabinPrimeTest(carmichael.get(), 0));
    EXPECT_TRUE(MillerRabinPrimeTest(carmichael.get(), -5));
    EXPECT_FALSE(MillerRabinPrimeTest(carmichael.get(), Rounds));
}

class GiantPrimeOracle : public ::testing::Test {
protected:
    RandomOperands FRandom{202};

    Mpz RandomOdd(mp_bitcnt_t bits) {
        Mpz z;
        mpz_urandomb(z.get(), FRandom.state(), bits);
        mpz_setbit(z.get(), bits - 1);
        mpz_setbit(z.get(), 0);
        return z;
    }

    Mpz PrimeOfBits(mp_bitcnt_t bits) {
        Mpz z = RandomOdd(bits - 1);
        Mpz p;
        mpz_nextprime(p.get(), z.get());
        return p;
    }

    void ExpectVerdict(const Mpz& value, bool prime, const char* what) {
        GiantPtr g = GiantOf(value);
        PoolDepthProbe probe;
        ASSERT_EQ(isprime(g.get(), Rounds), prime) << what << " " << value.hex();
        ASSERT_EQ(ToMpz(g.get()), value);
        ASSERT_TRUE(probe.Unchanged());
    }
};

TEST_F(GiantPrimeOracle, RandomOddNumbersAgreeWithGmp) {
    int primes = 0;
    for (int i = 0; i < 400; ++i) {
        const mp_bitcnt_t bits = 33 + FRandom.below(i < 360 ? 224 : 1024);
        const Mpz value = RandomOdd(bits);
        const bool prime = GmpIsPrime(value);
        primes += prime ? 1 : 0;
        ExpectVerdict(value, prime, "random odd");
    }
    // Enough primes among them that the passing path was taken too.
    EXPECT_GT(primes, 5);
}

TEST_F(GiantPrimeOracle, KnownPrimesPassAndTheirProductsFail) {
    for (mp_bitcnt_t bits : {33ul, 40ul, 64ul, 65ul, 100ul, 128ul, 256ul, 512ul, 1024ul}) {
        const Mpz p = PrimeOfBits(bits);
        const Mpz q = PrimeOfBits(bits);
        ExpectVerdict(p, true, "prime");
        Mpz product;
        mpz_mul(product.get(), p.get(), q.get());
        ExpectVerdict(product, false, "semiprime");
        Mpz square;
        mpz_mul(square.get(), p.get(), p.get());
        ExpectVerdict(square, false, "square of a prime");
    }
}

// Multiples of every odd prime below 1024 (the trial divisors) and of the first primes above it
// fail, whichever group of divisors holds the factor; the large prime itself passes.
TEST_F(GiantPrimeOracle, MultiplesOfSmallPrimesFail) {
    const Mpz large = PrimeOfBits(200);
    ExpectVerdict(large, true, "prime");
    for (unsigned long s = 3; s < 1100; s += 2) {
        if (!GmpIsPrime(Mpz(static_cast<long>(s)))) continue;
        Mpz n;
        mpz_mul_ui(n.get(), large.get(), s);
        ExpectVerdict(n, false, "small prime times a large one");
    }
}

// Carmichael numbers pass every Fermat test to a base prime to them; those prime to 210 pass the
// pre-test and must be caught by the Miller-Rabin rounds.
TEST_F(GiantPrimeOracle, CarmichaelNumbersFail) {
    // Small ones take the trial-division path, the others the probable-prime test.
    for (long n : {561L, 1105L, 1729L, 2465L, 2821L, 6601L, 8911L, 294409L, 56052361L}) {
        ExpectVerdict(Mpz(n), false, "small Carmichael");
    }
    // Chernick's form (6k+1)(12k+1)(18k+1) with three prime factors is a Carmichael number.
    int found = 0;
    for (unsigned long start : {1ul << 20, 1ul << 26, 1ul << 32, 1ul << 40}) {
        for (unsigned long k = start; found < 16; ++k) {
            Mpz f1(static_cast<long>(6 * k + 1));
            Mpz f2(static_cast<long>(12 * k + 1));
            Mpz f3(static_cast<long>(18 * k + 1));
            if (!GmpIsPrime(f1) || !GmpIsPrime(f2) || !GmpIsPrime(f3)) continue;
            Mpz n;
            mpz_mul(n.get(), f1.get(), f2.get());
            mpz_mul(n.get(), n.get(), f3.get());
            // The case is only worth its name if the Fermat pre-test lets it through.
            Mpz m = Plus(n, -1);
            Mpz fermat;
            Mpz base(210);
            mpz_powm(fermat.get(), base.get(), m.get(), n.get());
            ASSERT_EQ(mpz_cmp_ui(fermat.get(), 1), 0);
            ExpectVerdict(n, false, "Chernick Carmichael");
            GiantPtr g = GiantOf(n);
            EXPECT_TRUE(MillerRabinPrimeTest(g.get(), 0)) << "passes the Fermat test alone";
            ++found;
            if (found % 4 == 0) break;
        }
    }
    EXPECT_EQ(found, 16);
}

// ---- Random giants ------------------------------------------------------------------------------

TEST(GiantRandom, HandPickedShapes) {
    GiantPtr g = MakeGiant();
    for (int i = 0; i < 50; ++i) {
        randg(g.get(), 33, true, true);
        EXPECT_EQ(g->sign, 2);
        EXPECT_EQ(g->digits[1], 1u);
        EXPECT_NE(g->digits[0] & 1, 0u);

        randg(g.get(), 33, false, false);
        EXPECT_LE(bitlen(g.get()), 33);

        randg(g.get(), 64, true, false);
        EXPECT_EQ(g->sign, 2);
        EXPECT_NE(g->digits[1] & 0x80000000u, 0u);
    }
}

TEST(GiantRandom, BitCountsAndFlagsAcrossTheRange) {
    GiantPtr g = MakeGiant();
    std::vector<int32_t> counts;
    for (int32_t bits = 1; bits <= 130; ++bits) counts.push_back(bits);
    for (int32_t bits : {511, 512, 513, 1024, 4096, 32767, 32768}) counts.push_back(bits);
    for (int32_t bits : counts) {
        itog(-1, g.get());
        PoolDepthProbe probe;
        randg(g.get(), bits, true, false);
        ASSERT_EQ(bitlen(g.get()), bits);
        ASSERT_GT(g->sign, 0);
        ASSERT_TRUE(IsWellFormed(g.get()));
        randg(g.get(), bits, false, true);
        ASSERT_LE(bitlen(g.get()), bits);
        ASSERT_TRUE(isodd(g.get()));
        ASSERT_TRUE(IsWellFormed(g.get()));
        randg(g.get(), bits, true, true);
        ASSERT_EQ(bitlen(g.get()), bits);
        ASSERT_TRUE(isodd(g.get()));
        ASSERT_TRUE(probe.Unchanged());
    }
}

TEST(GiantRandom, EveryBitTakesBothValues) {
    // With 200 draws a fixed bit stays put with probability 2^-199: a stuck bit is a fault.
    GiantPtr g = MakeGiant();
    uint32_t seenSet[3] = {0, 0, 0};
    uint32_t seenClear[3] = {0, 0, 0};
    for (int i = 0; i < 200; ++i) {
        randg(g.get(), 96, false, false);
        for (int d = 0; d < 3; ++d) {
            seenSet[d] |= g->digits[d];
            seenClear[d] |= ~g->digits[d];
        }
    }
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(seenSet[d], 0xFFFFFFFFu) << d;
        EXPECT_EQ(seenClear[d], 0xFFFFFFFFu) << d;
    }
}

TEST(GiantRandom, BitCountsOutsideTheRecord) {
    GiantPtr g = GiantOf(12345);
    randg(g.get(), 0, true, true);
    EXPECT_EQ(g->sign, 0);
    EXPECT_TRUE(IsWellFormed(g.get()));
    itog(7, g.get());
    randg(g.get(), -5, true, true);
    EXPECT_EQ(g->sign, 0);
    EXPECT_EQ(kxtest::ErrorText<EGiantIntError>([&] { randg(g.get(), 32769, false, false); }),
              "Bit count overflow in randg");
}

}  // namespace
}  // namespace kx::test
