// Modular exponentiation by sliding windows, over Montgomery products for odd moduli and the cached
// reciprocal otherwise, for public exponents; integer powers. Secret exponents: GiantSecretPowers.
#include <algorithm>
#include <utility>

#include "GiantDigits.h"
#include "GiantMontgomery.h"
#include "GiantReciprocal.h"
#include "GiantSecretPowers.h"
#include "GiantVectorMontgomery.h"
#include "KXGtMath.h"

namespace kx {

using namespace giant;

namespace {

constexpr const char* PowerOverflow = "Multiplication overflow in powermodg";

// Widest window of exponent bits taken at once: its table holds 2^(MaxWindow-1) odd powers.
constexpr int32_t MaxWindow = 6;

// The window that costs fewest multiplications for an exponent of this many bits: a table of
// 2^(w-1) odd powers against one multiplication per w+1 bits on average. Six bits pay from about
// 16 / (1/6 - 1/7) = 672 bits on; the table's 16 extra products cost more than squarings, hence 768.
int32_t window_for(int32_t bits) {
    if (bits <= 24) return 1;
    if (bits <= 96) return 3;
    if (bits <= 384) return 4;
    if (bits <= 768) return 5;
    return MaxWindow;
}

// Products reduced by the divisor of a cache, for even moduli. Every operand is already below the
// divisor, so each product lies below its square, inside the reciprocal's range.
class TModularProducts {
public:
    using Value = GiantInt;

    TModularProducts(TGiantTemps& pool, TDivisorCache& cache)
        : FProduct(pool.Take()), FScratch1(pool.Take()), FScratch2(pool.Take()), FCache(cache) {}

    // r := a * b mod D; r may be a or b.
    void multiply(GiantInt a, GiantInt b, GiantInt& r) {
        multiply_into(a, b, FProduct, PowerOverflow);
        reduce_by_reciprocal(FProduct, nullptr, FScratch1, FScratch2, FCache);
        keep(r);
    }

    // r := r^2 mod D.
    void square(GiantInt& r) {
        square_into(r, FProduct, PowerOverflow);
        reduce_by_reciprocal(FProduct, nullptr, FScratch1, FScratch2, FCache);
        keep(r);
    }

    void copy(GiantInt a, GiantInt& r) { gtog(a, r); }

private:
    // The reduced product becomes r's giant and r's old giant the next product's scratch, which
    // saves copying a whole value per step.
    void keep(GiantInt& r) { std::swap(r, FProduct); }

    GiantInt FProduct;
    GiantInt FScratch1;
    GiantInt FScratch2;
    TDivisorCache& FCache;
};

// acc := odd[0]^n by the engine's products, for an exponent of bits > 0 bits. odd holds room for
// 2^(window-1) values, odd[0] the base; square is one more value of scratch.
template <class Products>
void power_by_windows(Products& products, GiantInt n, int32_t bits, int32_t window,
                      typename Products::Value* odd, typename Products::Value square,
                      typename Products::Value& acc) {
    // odd[i] = base^(2i+1)
    if (window > 1) {
        products.copy(odd[0], square);
        products.square(square);
        for (int32_t i = 1; i < (1 << (window - 1)); ++i) products.multiply(odd[i - 1], square, odd[i]);
    }
    // Left to right over the exponent's magnitude: a zero bit costs one squaring, and a run of up
    // to window bits that ends in a set bit costs its squarings and one multiplication by a
    // table entry. The accumulator starts at the first window's power instead of at 1.
    bool started = false;
    int32_t i = bits - 1;
    while (i >= 0) {
        if (bitval(n, i) == 0) {
            products.square(acc);
            --i;
            continue;
        }
        int32_t low = i - window + 1 < 0 ? 0 : i - window + 1;
        while (bitval(n, low) == 0) ++low;
        uint32_t value = 0;
        for (int32_t j = i; j >= low; --j) value = (value << 1) | (bitval(n, j) != 0 ? 1u : 0u);
        if (started) {
            for (int32_t j = i; j >= low; --j) products.square(acc);
            products.multiply(acc, odd[value >> 1], acc);
        } else {
            products.copy(odd[value >> 1], acc);
            started = true;
        }
        i = low - 1;
    }
}

// x := x^n in Montgomery form by the products of N, whose values are limb arrays.
template <class Products>
void power_limbs_by_windows(Products& products, uint64_t* x, GiantInt n, int32_t bits, int32_t window) {
    constexpr int32_t TableSize = 1 << (MaxWindow - 1);
    uint64_t table[TableSize][MontgomeryMaxLimbs];
    uint64_t squareLimbs[MontgomeryMaxLimbs];
    uint64_t* odd[TableSize];
    for (int32_t i = 0; i < TableSize; ++i) odd[i] = table[i];
    uint64_t* acc = x;
    products.copy(x, odd[0]);
    power_by_windows(products, n, bits, window, odd, squareLimbs, acc);
}

// x := base^n mod N by the Montgomery products of N.
template <class Products>
void power_by_limbs(Products& products, GiantInt base, GiantInt n, int32_t bits, int32_t window, GiantInt x) {
    uint64_t accLimbs[MontgomeryMaxLimbs];
    products.to_montgomery(base, accLimbs);
    power_limbs_by_windows(products, accLimbs, n, bits, window);
    products.from_montgomery(accLimbs, x);
}

// Runs Work(products) over the Montgomery products of the cache's divisor D: on the vector
// multiply-add where the processor has it and the size gains, over 64-bit limbs otherwise. False,
// running nothing, for an even D or one too long for them.
template <class Work>
bool with_montgomery_products(TDivisorCache& cache, TGiantTemps& pool, Work&& work) {
    GiantInt g = &cache.divisor;
    if (!isodd(g) || used(g) > 2 * MontgomeryMaxLimbs) return false;
    if (TVectorMontgomery::suits(bitlen(g))) {
        TVectorMontgomery products(g, pool, cache);
        work(products);
    } else {
        TMontgomeryProducts products(g, pool, cache);
        work(products);
    }
    return true;
}

}  // namespace

namespace giant {

void power_public(TMontgomeryProducts& products, uint64_t* x, GiantInt e) {
    const int32_t bits = bitlen(e);
    power_limbs_by_windows(products, x, e, bits, window_for(bits));
}

void power_modulo(GiantInt x, GiantInt n, TDivisorCache& cache) {
    const int32_t bits = bitlen(n);
    if (bits == 0) {
        utog(1, x);
        return;
    }
    // Reducing the base first keeps every product below D^2, inside the reciprocal's range and
    // far from the record's capacity, whatever size or sign x has. x itself serves as the base:
    // it is read until the result replaces it, so no copy of a secret base is made.
    TGiantTemps pool;
    if (n == x) {  // the exponent must outlive the base's reduction
        n = pool.Take();
        gtog(x, n);
    }
    reduce_modulo(x, cache);
    const int32_t window = window_for(bits);
    constexpr int32_t TableSize = 1 << (MaxWindow - 1);
    // Odd moduli, RSA's and the primality test's, take Montgomery products.
    if (with_montgomery_products(cache, pool,
                                 [&](auto& products) { power_by_limbs(products, x, n, bits, window, x); }))
        return;
    TModularProducts products(pool, cache);
    GiantInt odd[TableSize];
    odd[0] = x;
    for (int32_t i = 1; i < (1 << (window - 1)); ++i) odd[i] = pool.Take();
    GiantInt acc = pool.Take();
    power_by_windows(products, n, bits, window, odd, window > 1 ? pool.Take() : nullptr, acc);
    gtog(acc, x);
}

}  // namespace giant

void powermodg(GiantInt x, GiantInt n, GiantInt g) {
    gtodivisor(g);
    power_modulo(x, n, divisor_cache());
}

void powerg(int32_t a, int32_t b, GiantInt g) {
    TGiantTemps pool;
    GiantInt t = pool.Take();
    itog(a, t);
    utog(1, g);
    while (b > 0) {
        if ((b & 1) != 0) mulg(t, g);
        b >>= 1;
        if (b > 0) squareg(t);
    }
}

}  // namespace kx
