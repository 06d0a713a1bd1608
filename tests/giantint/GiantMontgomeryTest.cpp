// Montgomery products straight on limbs, against GMP: a * b / R mod N for every operand, on the
// limb counts compiled in and those around them; and the vector products on 52-bit limbs, where
// the processor has them.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GiantMontgomery.h"
#include "GiantTestSupport.h"
#include "GiantVectorMontgomery.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

using giant::TMontgomeryProducts;
using giant::TVectorMontgomery;

// Limbs of 64 bits, or of 52 bits in 64 (nails = 12).
std::vector<uint64_t> LimbsOf(const Mpz& z, int32_t limbs, int nails = 0) {
    std::vector<uint64_t> out(static_cast<size_t>(limbs), 0);
    mpz_export(out.data(), nullptr, -1, sizeof(uint64_t), 0, static_cast<size_t>(nails), z.get());
    return out;
}

Mpz MpzOf(const std::vector<uint64_t>& limbs, int nails = 0) {
    Mpz z;
    mpz_import(z.get(), limbs.size(), -1, sizeof(uint64_t), 0, static_cast<size_t>(nails), limbs.data());
    return z;
}

// x * y / R mod g for R = 2^(limbBits * limbs).
Mpz MontgomeryProduct(const Mpz& x, const Mpz& y, const Mpz& g, int32_t limbs, unsigned long limbBits = 64) {
    Mpz r, inverse, product;
    mpz_ui_pow_ui(r.get(), 2, limbBits * static_cast<unsigned long>(limbs));
    mpz_invert(inverse.get(), r.get(), g.get());
    mpz_mul(product.get(), x.get(), y.get());
    mpz_mul(product.get(), product.get(), inverse.get());
    mpz_mod(product.get(), product.get(), g.get());
    return product;
}

// Products and squares on one modulus, of random operands and of the edges 0, 1 and N-1, results
// written over an operand as the exponentiation does; and the way into Montgomery form, after an
// exponentiation by the same modulus has cached R^2 for whichever products it took.
void ExpectProductsAgreeWithGmp(const Mpz& g, RandomOperands& random) {
    GiantPtr modulus = GiantOf(g);
    GiantPtr power = GiantOf(3L), exponent = GiantOf(5L);
    powermodg(power.get(), exponent.get(), modulus.get());
    const int32_t limbs = (DigitCount(g) + 1) / 2;
    TGiantTemps pool;
    TMontgomeryProducts products(modulus.get(), pool);
    Mpz below;
    mpz_sub_ui(below.get(), g.get(), 1);
    std::vector<Mpz> operands = {Mpz(0L), Mpz(1L), below};
    for (int i = 0; i < 12; ++i) {
        Mpz x;
        mpz_urandomm(x.get(), random.state(), g.get());
        operands.push_back(x);
    }
    for (size_t i = 0; i < operands.size(); ++i) {
        const Mpz& x = operands[i];
        const Mpz& y = operands[(i * 7 + 3) % operands.size()];
        std::vector<uint64_t> a = LimbsOf(x, limbs), b = LimbsOf(y, limbs);
        uint64_t* result = a.data();
        products.multiply(a.data(), b.data(), result);
        ASSERT_EQ(MpzOf(a), MontgomeryProduct(x, y, g, limbs)) << g.hex() << " * " << x.hex() << " " << y.hex();
        const std::vector<uint64_t> again = LimbsOf(x, limbs);
        std::copy(again.begin(), again.end(), a.begin());
        products.square(result);
        ASSERT_EQ(MpzOf(a), MontgomeryProduct(x, x, g, limbs)) << g.hex() << " squaring " << x.hex();
        GiantPtr gx = GiantOf(x);
        products.to_montgomery(gx.get(), a.data());
        Mpz shifted;  // x * R mod N
        mpz_mul_2exp(shifted.get(), x.get(), 64ul * static_cast<unsigned long>(limbs));
        mpz_mod(shifted.get(), shifted.get(), g.get());
        ASSERT_EQ(MpzOf(a), shifted) << g.hex() << " into Montgomery form " << x.hex();
    }
}

// Limb counts of every remainder by four (the rows' single limbs before their runs of four), RSA's
// sizes and those around them; random odd moduli, the all-ones modulus (products as large as they
// come) and a lone top bit plus one.
TEST(GiantMontgomery, ProductsAgreeWithGmp) {
    RandomOperands random(0x5EED000B);
    for (int32_t limbs : {1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 31, 32, 33, 64}) {
        const int32_t digitCount = 2 * limbs;
        Mpz g = random.magnitude(digitCount);
        mpz_setbit(g.get(), 0);
        Mpz ones, lone;
        mpz_ui_pow_ui(ones.get(), 2, 32ul * static_cast<unsigned long>(digitCount));
        mpz_sub_ui(ones.get(), ones.get(), 1);
        mpz_ui_pow_ui(lone.get(), 2, 32ul * static_cast<unsigned long>(digitCount) - 1);
        mpz_add_ui(lone.get(), lone.get(), 1);
        for (const Mpz& modulus : {g, ones, lone}) {
            ExpectProductsAgreeWithGmp(modulus, random);
            if (HasFatalFailure()) return;
        }
    }
}

// Vector products on one modulus: operands below 2N (the engine's range, including 2N-1 and N),
// results below 2N and right mod N, written over an operand; and the way in and out of Montgomery
// form, which must land exactly on x * y mod N, after the 64-bit products have cached their R^2.
void ExpectVectorProductsAgreeWithGmp(const Mpz& g, RandomOperands& random) {
    GiantPtr modulus = GiantOf(g);
    gtodivisor(modulus.get());
    TGiantTemps pool;
    TMontgomeryProducts other(modulus.get(), pool);
    TVectorMontgomery products(modulus.get(), pool);
    // m, the fewest 52-bit limbs with 4N < R
    Mpz twice, four;
    mpz_mul_2exp(twice.get(), g.get(), 1);
    mpz_mul_2exp(four.get(), g.get(), 2);
    const int32_t m = static_cast<int32_t>((mpz_sizeinbase(four.get(), 2) + 51) / 52);
    Mpz top, below;
    mpz_sub_ui(top.get(), twice.get(), 1);
    mpz_sub_ui(below.get(), g.get(), 1);
    std::vector<Mpz> operands = {Mpz(0L), Mpz(1L), below, g, top};
    for (int i = 0; i < 12; ++i) {
        Mpz x;
        mpz_urandomm(x.get(), random.state(), i % 2 == 0 ? g.get() : twice.get());
        operands.push_back(x);
    }
    const int32_t count = products.limb_count();
    for (size_t i = 0; i < operands.size(); ++i) {
        const Mpz& x = operands[i];
        const Mpz& y = operands[(i * 7 + 3) % operands.size()];
        std::vector<uint64_t> a = LimbsOf(x, count, 12), b = LimbsOf(y, count, 12);
        uint64_t* result = b.data();
        products.multiply(a.data(), b.data(), result);
        Mpz got = MpzOf(b, 12), reduced;
        mpz_mod(reduced.get(), got.get(), g.get());
        ASSERT_LT(mpz_cmp(got.get(), twice.get()), 0) << g.hex() << " * " << x.hex() << " " << y.hex();
        ASSERT_EQ(reduced, MontgomeryProduct(x, y, g, m, 52)) << g.hex() << " * " << x.hex() << " " << y.hex();
        // Out of Montgomery form from anywhere below 2N, N itself included: x / R mod N exactly.
        GiantPtr out = GiantOf(y);
        products.from_montgomery(LimbsOf(x, count, 12).data(), out.get());
        ASSERT_TRUE(IsWellFormed(out.get()));
        ASSERT_EQ(ToMpz(out.get()), MontgomeryProduct(x, Mpz(1L), g, m, 52)) << g.hex() << " from " << x.hex();
        if (mpz_cmp(x.get(), g.get()) >= 0 || mpz_cmp(y.get(), g.get()) >= 0) continue;
        // x * y mod N through Montgomery form: (xR * yR / R) / R.
        GiantPtr gx = GiantOf(x), gy = GiantOf(y);
        std::vector<uint64_t> mx(static_cast<size_t>(count)), my(static_cast<size_t>(count));
        products.to_montgomery(gx.get(), mx.data());
        products.to_montgomery(gy.get(), my.data());
        result = mx.data();
        products.multiply(mx.data(), my.data(), result);
        products.from_montgomery(mx.data(), gx.get());
        Mpz expected;
        mpz_mul(expected.get(), x.get(), y.get());
        mpz_mod(expected.get(), expected.get(), g.get());
        ASSERT_TRUE(IsWellFormed(gx.get()));
        ASSERT_EQ(ToMpz(gx.get()), expected) << g.hex() << " * " << x.hex() << " " << y.hex();
    }
}

// The smallest and largest moduli that take the vector products, both sides of the change from two
// sets of accumulators to one (4990 / 4991 bits) and sizes between; random odd moduli, all ones
// and a lone top bit plus one.
TEST(GiantMontgomery, VectorProductsAgreeWithGmp) {
    if (!TVectorMontgomery::suits(1024)) GTEST_SKIP() << "no 52-bit vector multiply-add on this processor";
    RandomOperands random(0x5EED000C);
    for (int32_t bits : {831, 1024, 1500, 2048, 3000, 4096, 4990, 4991, 6000, 8192, 8318}) {
        ASSERT_TRUE(TVectorMontgomery::suits(bits)) << bits;
        Mpz g, ones, lone;
        mpz_urandomb(g.get(), random.state(), static_cast<mp_bitcnt_t>(bits));
        mpz_setbit(g.get(), static_cast<mp_bitcnt_t>(bits - 1));
        mpz_setbit(g.get(), 0);
        mpz_ui_pow_ui(ones.get(), 2, static_cast<unsigned long>(bits));
        mpz_sub_ui(ones.get(), ones.get(), 1);
        mpz_ui_pow_ui(lone.get(), 2, static_cast<unsigned long>(bits - 1));
        mpz_add_ui(lone.get(), lone.get(), 1);
        for (const Mpz& modulus : {g, ones, lone}) {
            ExpectVectorProductsAgreeWithGmp(modulus, random);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_FALSE(TVectorMontgomery::suits(830));
    EXPECT_FALSE(TVectorMontgomery::suits(8319));
}

}  // namespace
}  // namespace kx::test
