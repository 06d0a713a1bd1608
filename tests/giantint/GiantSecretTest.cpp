// The constant-time arithmetic of private keys against GMP: limb operations, inversion and the
// fixed-window powers on the 64-bit products and, where the processor has them, the vector ones.
#include <gmp.h>
#include <gtest/gtest.h>

#include <vector>

#include "GiantPublicInverse.h"
#include "GiantSecret.h"
#include "GiantSecretPowers.h"
#include "GiantTestSupport.h"

namespace kx::test {
namespace {

namespace secret = giant::secret;
using Limbs = std::vector<uint64_t>;

// Converts through a giant into a vector that is always MaxLimbs long and zero-filled, so any
// operation may write up to MaxLimbs limbs into a copy and the limbs past the count asked for
// start at zero.
Limbs LimbsOf(const Mpz& z, int32_t limbs) {
    Limbs r(static_cast<size_t>(secret::MaxLimbs), 0);
    secret::from_giant(GiantOf(z).get(), r.data(), limbs);
    return r;
}

// Reads back only the first limbs limbs of x, so anything left in the vector's tail does not reach
// the comparison.
Mpz MpzOf(const Limbs& x, int32_t limbs) {
    GiantPtr g = MakeGiant();
    secret::to_giant(x.data(), limbs, g.get());
    return ToMpz(g.get());
}

// An odd modulus of exactly bits bits.
Mpz OddModulus(RandomOperands& random, unsigned long bits) {
    Mpz m;
    mpz_urandomb(m.get(), random.state(), bits);
    // Setting the top bit fixes the length at exactly bits bits, and setting bit 0 makes the
    // modulus odd, as Montgomery products need; for bits = 3 the result is 5 or 7.
    mpz_setbit(m.get(), bits - 1);
    mpz_setbit(m.get(), 0);
    return m;
}

// Uniform in 0 .. m-1, so every operand is already reduced, as add_modulo and sub_modulo receive
// it.
Mpz Below(RandomOperands& random, const Mpz& m) {
    Mpz x;
    mpz_urandomm(x.get(), random.state(), m.get());
    return x;
}

// Rounds up to whole 64-bit limbs: 64 bits give 1 limb, 65 give 2.
int32_t LimbCount(size_t bits) { return static_cast<int32_t>((bits + 63) / 64); }

// Sizes at a limb's edges and those of RSA's primes and moduli.
const unsigned long ModulusBits[] = {3, 63, 64, 65, 200, 512, 1023, 1024, 1536, 2048};

// For each size, one random odd modulus and four random pairs below it are checked against GMP:
// sum, difference, comparison, equality, reduction of a wide value both directly and through
// Montgomery form, and finally a power of two.
TEST(GiantSecret, ModularLimbOperationsAgreeWithGmp) {
    RandomOperands random(0x5EC0001);
    for (const unsigned long bits : ModulusBits) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const int32_t n = LimbCount(bits);
        const Mpz m = OddModulus(random, bits);
        const Limbs ml = LimbsOf(m, n);
        for (int k = 0; k < 4; ++k) {
            const Mpz a = Below(random, m), b = Below(random, m);
            const Limbs al = LimbsOf(a, n), bl = LimbsOf(b, n);
            Limbs r(secret::MaxLimbs, 0);
            Mpz expected;
            secret::add_modulo(r.data(), al.data(), bl.data(), ml.data(), n);
            mpz_add(expected.get(), a.get(), b.get());
            mpz_mod(expected.get(), expected.get(), m.get());
            EXPECT_EQ(MpzOf(r, n), expected);
            secret::sub_modulo(r.data(), al.data(), bl.data(), ml.data(), n);
            mpz_sub(expected.get(), a.get(), b.get());
            mpz_mod(expected.get(), expected.get(), m.get());
            EXPECT_EQ(MpzOf(r, n), expected);
            // less answers with a non-zero value when a < b, and equal with an all-ones mask, so
            // both are read as masks rather than as 0 or 1.
            EXPECT_EQ(secret::less(al.data(), bl.data(), n) != 0, mpz_cmp(a.get(), b.get()) < 0);
            EXPECT_EQ(secret::equal(al.data(), al.data(), n), ~uint64_t(0));

            // A wide value reduced bit by bit, and through the Montgomery form.
            Mpz wide;
            // More than twice the modulus's width, so reduce must handle extra limbs; for bits =
            // 64 the value has up to 198 bits, which lw = 4 limbs holds.
            mpz_urandomb(wide.get(), random.state(), 2 * bits + 70);
            const int32_t lw = LimbCount(2 * bits + 70);
            secret::reduce(LimbsOf(wide, lw).data(), lw, ml.data(), n, r.data());
            mpz_mod(expected.get(), wide.get(), m.get());
            EXPECT_EQ(MpzOf(r, n), expected);
            // The Montgomery round trip is checked only for moduli above 3 bits.
            if (bits > 3) {
                giant::TMontgomeryProducts products(ml.data(), n);
                Limbs form(secret::MaxLimbs, 0);
                // to_montgomery takes the whole wide value and reduces it itself, so converting
                // back must yield wide mod m, the same expected value as reduce.
                products.to_montgomery(LimbsOf(wide, lw).data(), lw, form.data());
                products.from_montgomery(form.data(), r.data(), n);
                EXPECT_EQ(MpzOf(r, n), expected);
            }
        }
        Limbs r(secret::MaxLimbs, 0);
        Mpz expected;
        // Asks for 2^(128n) mod m, the square of 2^(64n); for n = 2 that is 2^256 mod m, checked
        // against GMP by setting that single bit.
        secret::power_of_two(static_cast<int32_t>(2 * 64 * n), ml.data(), n, r.data());
        mpz_setbit(expected.get(), 2 * 64 * n);
        mpz_mod(expected.get(), expected.get(), m.get());
        EXPECT_EQ(MpzOf(r, n), expected);
    }
}

// Inverses of random values, of 1 and of m - 1; a value sharing a factor with m has none: the
// constant-time inverse and the fast one for public values.
TEST(GiantSecret, InversesAgreeWithGmp) {
    // Both inverses share one signature. The constant-time one answers with a mask, which the
    // lambda turns into a bool.
    const struct {
        const char* name;
        bool (*inverse)(const uint64_t*, const uint64_t*, int32_t, uint64_t*);
    } inverses[] = {
        {"constant-time",
         [](const uint64_t* a, const uint64_t* m, int32_t n, uint64_t* r) { return secret::inverse(a, m, n, r) != 0; }},
        {"public", giant::inverse_public},
    };
    RandomOperands random(0x5EC0002);
    for (const auto& [name, inverse] : inverses) {
        for (const unsigned long bits : ModulusBits) {
            SCOPED_TRACE(testing::Message() << name << ", " << bits << " bits");
            Mpz m = OddModulus(random, bits);
            // Tripling can add up to two bits, so the limb count on the next line is taken from
            // the tripled value and not from bits; for bits = 64, 3m may need 66 bits and so 2
            // limbs.
            if (bits > 3) mpz_mul_ui(m.get(), m.get(), 3);  // so that multiples of 3 have no inverse
            const auto lm = static_cast<int32_t>(LimbCount(mpz_sizeinbase(m.get(), 2)));
            Mpz mLess1;
            mpz_sub_ui(mLess1.get(), m.get(), 1);
            // 1 and m - 1 are their own inverses, 0 has none, and 3 (added only when m was
            // tripled) shares a factor with m, so every run covers both the found and the missing
            // case.
            std::vector<Mpz> values = {Mpz(1L), mLess1, Below(random, m), Below(random, m), Mpz(0L)};
            if (bits > 3) values.push_back(Mpz(3L));
            for (const Mpz& a : values) {
                Limbs r(secret::MaxLimbs, 0);
                const bool found = inverse(LimbsOf(a, lm).data(), LimbsOf(m, lm).data(), lm, r.data());
                Mpz expected;
                const bool exists = mpz_invert(expected.get(), a.get(), m.get()) != 0;
                // ASSERT stops this case on a disagreement, so r is compared only when both sides
                // found an inverse.
                ASSERT_EQ(found, exists) << a.hex();
                if (exists) {
                    EXPECT_EQ(MpzOf(r, lm), expected) << a.hex();
                }
            }
        }
    }
}

// Exponents that reach every window value and the edges of the scan: 0, 1, all ones over the
// modulus's length, one top bit, random.
std::vector<Mpz> Exponents(RandomOperands& random, unsigned long bits) {
    // ones is 2^bits - 1 and top is 2^(bits-1); for bits = 4 the list is 0, 1, 15, 8 and a random
    // value below 16.
    Mpz ones, top, any;
    mpz_setbit(ones.get(), bits);
    mpz_sub_ui(ones.get(), ones.get(), 1);
    mpz_setbit(top.get(), bits - 1);
    mpz_urandomb(any.get(), random.state(), bits);
    return {Mpz(0L), Mpz(1L), ones, top, any};
}

// Works for either product type through the same to_montgomery, power_secret and from_montgomery
// calls. The power is taken in place on the Montgomery form, with the exponent scanned over bits
// bits.
template <class Products>
void CheckPowers(Products& products, const Mpz& m, unsigned long bits, RandomOperands& random) {
    const int32_t n = LimbCount(bits);
    for (const Mpz& e : Exponents(random, bits)) {
        const Mpz x = Below(random, m);
        Limbs form(secret::MaxLimbs, 0), r(secret::MaxLimbs, 0);
        products.to_montgomery(LimbsOf(x, n).data(), n, form.data());
        giant::power_secret(products, form.data(), LimbsOf(e, n).data(), n, static_cast<int32_t>(bits));
        products.from_montgomery(form.data(), r.data(), n);
        Mpz expected;
        mpz_powm(expected.get(), x.get(), e.get(), m.get());
        EXPECT_EQ(MpzOf(r, n), expected) << "exponent " << e.hex();
    }
}

TEST(GiantSecretPowers, AgreeWithGmp) {
    RandomOperands random(0x5EC0003);
    for (const unsigned long bits : ModulusBits) {
        // A 3-bit modulus gets no power check, as with the Montgomery round trip above.
        if (bits <= 3) continue;
        SCOPED_TRACE(testing::Message() << bits << " bits");
        const Mpz m = OddModulus(random, bits);
        const Limbs ml = LimbsOf(m, LimbCount(bits));
        giant::TMontgomeryProducts products(ml.data(), LimbCount(bits));
        CheckPowers(products, m, bits, random);
        // The vector products are built and checked only when suits accepts the width, so the test
        // also passes where they are not available.
        if (giant::TVectorMontgomery::suits(static_cast<int32_t>(bits))) {
            giant::TVectorMontgomery vector(ml.data(), LimbCount(bits), static_cast<int32_t>(bits));
            CheckPowers(vector, m, bits, random);
        }
    }
}

// Pairs the exponent lists in opposite order, so the two halves take different scan paths in one
// call. With five exponents, k = 0 pairs 0 with random, k = 1 pairs 1 with the top bit, k = 2
// pairs all ones with all ones, and so on.
template <class Products>
void CheckPair(Products& px, const Mpz& mx, Products& py, const Mpz& my, unsigned long bits, RandomOperands& random) {
    const int32_t nx = LimbCount(mpz_sizeinbase(mx.get(), 2)), ny = LimbCount(mpz_sizeinbase(my.get(), 2));
    const std::vector<Mpz> ex = Exponents(random, mpz_sizeinbase(mx.get(), 2));
    const std::vector<Mpz> ey = Exponents(random, mpz_sizeinbase(my.get(), 2));
    for (size_t k = 0; k < ex.size(); ++k) {
        const Mpz x = Below(random, mx), y = Below(random, my);
        const Mpz& e = ex[k];
        const Mpz& f = ey[ey.size() - 1 - k];
        Limbs fx(secret::MaxLimbs, 0), fy(secret::MaxLimbs, 0), rx(secret::MaxLimbs, 0), ry(secret::MaxLimbs, 0);
        px.to_montgomery(LimbsOf(x, nx).data(), nx, fx.data());
        py.to_montgomery(LimbsOf(y, ny).data(), ny, fy.data());
        // Each half keeps its own limb count, while the scan length is the one shared bits. For
        // the 1024 and 960 pair, the 960-bit exponents are read with zero top bits.
        giant::power_secret_pair(px, fx.data(), LimbsOf(e, nx).data(), nx, py, fy.data(), LimbsOf(f, ny).data(), ny,
                                 static_cast<int32_t>(bits));
        px.from_montgomery(fx.data(), rx.data(), nx);
        py.from_montgomery(fy.data(), ry.data(), ny);
        Mpz expectedX, expectedY;
        mpz_powm(expectedX.get(), x.get(), e.get(), mx.get());
        mpz_powm(expectedY.get(), y.get(), f.get(), my.get());
        EXPECT_EQ(MpzOf(rx, nx), expectedX) << "exponent " << e.hex();
        EXPECT_EQ(MpzOf(ry, ny), expectedY) << "exponent " << f.hex();
    }
}

// The halves of RSA keys: moduli of one size, and of sizes one limb apart (the exponents are read
// over the larger one's bits).
TEST(GiantSecretPowers, PairsAgreeWithGmp) {
    RandomOperands random(0x5EC0004);
    const std::pair<unsigned long, unsigned long> sizes[] = {{256, 256}, {512, 512}, {1024, 1024}, {1024, 960},
                                                             {1536, 1536}, {2048, 2048}};
    for (const auto& [bx, by] : sizes) {
        SCOPED_TRACE(testing::Message() << bx << " and " << by << " bits");
        const Mpz mx = OddModulus(random, bx), my = OddModulus(random, by);
        const Limbs lx = LimbsOf(mx, LimbCount(bx)), ly = LimbsOf(my, LimbCount(by));
        giant::TMontgomeryProducts px(lx.data(), LimbCount(bx)), py(ly.data(), LimbCount(by));
        // The larger size is the scan length, which is the case the test's comment describes.
        CheckPair(px, mx, py, my, std::max(bx, by), random);
        const auto wx = static_cast<int32_t>(bx), wy = static_cast<int32_t>(by);
        // The vector pair is checked only for widths that suits_pair accepts.
        if (giant::TVectorMontgomery::suits_pair(wx, wy)) {
            giant::TVectorMontgomery vx(lx.data(), LimbCount(bx), wx), vy(ly.data(), LimbCount(by), wy);
            CheckPair(vx, mx, vy, my, std::max(bx, by), random);
        }
    }
}

}  // namespace
}  // namespace kx::test
