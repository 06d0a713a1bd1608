// Montgomery products straight on limbs, against GMP: a * b / R mod N for every operand, on the
// limb counts compiled in and those around them.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GiantMontgomery.h"
#include "GiantTestSupport.h"
#include "KXGtMath.h"

namespace kx::test {
namespace {

using giant::TMontgomeryProducts;

std::vector<uint64_t> LimbsOf(const Mpz& z, int32_t limbs) {
    std::vector<uint64_t> out(static_cast<size_t>(limbs), 0);
    mpz_export(out.data(), nullptr, -1, sizeof(uint64_t), 0, 0, z.get());
    return out;
}

Mpz MpzOf(const std::vector<uint64_t>& limbs) {
    Mpz z;
    mpz_import(z.get(), limbs.size(), -1, sizeof(uint64_t), 0, 0, limbs.data());
    return z;
}

// x * y / R mod g for R = 2^(64 limbs).
Mpz MontgomeryProduct(const Mpz& x, const Mpz& y, const Mpz& g, int32_t limbs) {
    Mpz r, inverse, product;
    mpz_ui_pow_ui(r.get(), 2, 64ul * static_cast<unsigned long>(limbs));
    mpz_invert(inverse.get(), r.get(), g.get());
    mpz_mul(product.get(), x.get(), y.get());
    mpz_mul(product.get(), product.get(), inverse.get());
    mpz_mod(product.get(), product.get(), g.get());
    return product;
}

// Products and squares on one modulus, of random operands and of the edges 0, 1 and N-1, results
// written over an operand as the exponentiation does.
void ExpectProductsAgreeWithGmp(const Mpz& g, RandomOperands& random) {
    GiantPtr modulus = GiantOf(g);
    gtodivisor(modulus.get());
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
    }
}

// Every limb count compiled in and those around them; random odd moduli, the
// all-ones modulus (products as large as they come) and a lone top bit plus one.
TEST(GiantMontgomery, ProductsAgreeWithGmp) {
    RandomOperands random(0x5EED000B);
    for (int32_t limbs : {1, 8, 15, 16, 17, 31, 32, 33}) {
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

}  // namespace
}  // namespace kx::test
