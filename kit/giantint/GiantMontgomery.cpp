// Montgomery multiplication with 64-bit limbs and 128-bit products, column by column: each column
// of the product and of the multiple of N that clears it is summed in a three-limb accumulator
// held in registers, so that a limb product costs a multiplication and three additions and no
// memory traffic. A product of m limbs costs 2m^2 limb multiplications, a square 1.5m^2.
#include "GiantMontgomery.h"

#include <algorithm>

#include "GiantReciprocal.h"
#include "KXGtMath.h"

namespace kx::giant {

namespace {

using u128 = unsigned __int128;

// A column sum of limb products: up to 2^192 - 1.
struct TAccumulator {
    u128 low = 0;
    uint64_t high = 0;

    void add_product(uint64_t x, uint64_t y) {
        const u128 p = static_cast<u128>(x) * y;
        low += p;
        high += low < p ? 1 : 0;
    }
    void add(const TAccumulator& other) {
        low += other.low;
        high += other.high + (low < other.low ? 1 : 0);
    }
    void double_value() {
        high = (high << 1) | static_cast<uint64_t>(low >> 127);
        low <<= 1;
    }
    // Returns the lowest limb and moves the others down one limb.
    uint64_t shift() {
        const uint64_t out = static_cast<uint64_t>(low);
        low = (low >> 64) | (static_cast<u128>(high) << 64);
        high = 0;
        return out;
    }
};

// r[0..n) -= a[0..n); returns the borrow out.
inline uint64_t sub_limbs(uint64_t* r, const uint64_t* a, int32_t n) {
    uint64_t borrow = 0;
    for (int32_t k = 0; k < n; ++k) {
        const u128 d = static_cast<u128>(r[k]) - a[k] - borrow;
        r[k] = static_cast<uint64_t>(d);
        borrow = static_cast<uint64_t>(d >> 64) & 1u;
    }
    return borrow;
}

void giant_to_limbs(const TGiantInt* g, uint64_t* r, int32_t m) {
    const int32_t l = used(g);
    for (int32_t i = 0; i < m; ++i) {
        const uint64_t low = 2 * i < l ? g->digits[2 * i] : 0;
        const uint64_t high = 2 * i + 1 < l ? g->digits[2 * i + 1] : 0;
        r[i] = low | (high << 32);
    }
}

// Column i of a * b, i.e. the sum of a[j] * b[i-j] over first <= j <= last. With the limb count
// known (FixedLimbs != 0) the loop unrolls completely; otherwise it runs over two pointers, which
// GCC keeps in registers where indexing from both ends made it step and copy the accumulator at
// every product.
template <int32_t FixedLimbs>
inline void add_column(TAccumulator& acc, const uint64_t* a, const uint64_t* b, int32_t i, int32_t first,
                       int32_t last) {
    if constexpr (FixedLimbs != 0) {
        // Unrolled, the loop's own steps cost less than the products' additions.
#pragma GCC unroll 32
        for (int32_t j = first; j <= last; ++j) acc.add_product(a[j], b[i - j]);
    } else {
        const uint64_t* x = a + first;
        const uint64_t* y = b + i - first;
#pragma GCC unroll 8
        for (int32_t k = 0; k <= last - first; ++k) acc.add_product(x[k], y[-k]);
    }
}

// Column i of a^2 over first <= j <= last: the cross products a[j] * a[i-j] with j < i-j summed
// once and doubled, then the square of a[i/2] for an even column.
template <int32_t FixedLimbs>
inline void add_square_column(TAccumulator& acc, const uint64_t* a, int32_t i, int32_t first, int32_t last) {
    TAccumulator cross;
    add_column<FixedLimbs>(cross, a, a, i, first, std::min(last, (i + 1) / 2 - 1));  // j < i - j
    cross.double_value();
    acc.add(cross);
    if (i % 2 == 0) acc.add_product(a[i / 2], a[i / 2]);
}

}  // namespace

uint64_t negated_inverse(uint64_t n) {
    uint64_t x = n;  // right to 3 bits: n * n = 1 mod 8 for odd n
    for (int i = 0; i < 5; ++i) x *= 2 - n * x;  // each step doubles the bits that are right
    return ~x + 1;
}

// R mod D and its square, reduced by the cached reciprocal of D. R < 2^64 D and (R mod D)^2 < D^2
// lie inside its range for every modulus of more than two digits; smaller ones fall back to the
// division inside the reduction.
const TGiantInt* montgomery_square(int32_t rBits, TGiantTemps& pool, TDivisorCache& cache) {
    GiantInt square = &cache.montgomerySquare;
    if (!iszero(square) && cache.montgomeryBits == rBits) return square;
    cache.montgomeryBits = 0;  // no R until the square stands
    GiantInt r = pool.Take();
    GiantInt scratch1 = pool.Take();
    GiantInt scratch2 = pool.Take();
    utog(1, r);
    shlg(rBits, r);
    reduce_by_reciprocal(r, nullptr, scratch1, scratch2, cache);
    square_into(r, square, "Multiplication overflow in powermodg");
    reduce_by_reciprocal(square, nullptr, scratch1, scratch2, cache);
    cache.montgomeryBits = rBits;
    return square;
}

TMontgomeryProducts::TMontgomeryProducts(const TGiantInt* d, TGiantTemps& pool, TDivisorCache& cache)
    : FLimbs((used(d) + 1) / 2), FInverse(0) {
    giant_to_limbs(d, FModulus, FLimbs);
    FInverse = negated_inverse(FModulus[0]);
    giant_to_limbs(montgomery_square(64 * FLimbs, pool, cache), FRSquared, FLimbs);
}

template <bool Squaring, int32_t FixedLimbs>
void TMontgomeryProducts::product(const uint64_t* a, const uint64_t* b, uint64_t* r) {
    // A limb count known when compiling lets every loop unroll completely.
    const int32_t m = FixedLimbs != 0 ? FixedLimbs : FLimbs;
    const uint64_t* n = FModulus;
    uint64_t u[MontgomeryMaxLimbs];  // the multiples of N, one per low column, that clear it
    TAccumulator acc;
    // Low columns: the product's column plus the multiples chosen so far, then the multiple of N
    // that makes the column zero.
#pragma GCC unroll 32
    for (int32_t i = 0; i < m; ++i) {
        if constexpr (Squaring) {
            add_square_column<FixedLimbs>(acc, a, i, 0, i);
        } else {
            add_column<FixedLimbs>(acc, a, b, i, 0, i);
        }
        add_column<FixedLimbs>(acc, u, n, i, 0, i - 1);
        u[i] = static_cast<uint64_t>(acc.low) * FInverse;
        acc.add_product(u[i], n[0]);
        acc.shift();
    }
    // High columns give the quotient by R. Column i reads limbs from i-m+1 up only, so writing
    // limb i-m of r is safe when r is a or b.
#pragma GCC unroll 32
    for (int32_t i = m; i < 2 * m - 1; ++i) {
        if constexpr (Squaring) {
            add_square_column<FixedLimbs>(acc, a, i, i - m + 1, m - 1);
        } else {
            add_column<FixedLimbs>(acc, a, b, i, i - m + 1, m - 1);
        }
        add_column<FixedLimbs>(acc, u, n, i, i - m + 1, m - 1);
        r[i - m] = acc.shift();
    }
    r[m - 1] = acc.shift();
    // The quotient lies below 2N: one subtraction brings it under N.
    bool subtract = acc.shift() != 0;
    if (!subtract) {
        int32_t k = m - 1;
        while (k > 0 && r[k] == n[k]) --k;
        subtract = r[k] >= n[k];
    }
    if (subtract) sub_limbs(r, n, m);
}

template <bool Squaring>
void TMontgomeryProducts::dispatch(const uint64_t* a, const uint64_t* b, uint64_t* r) {
    // The sizes of RSA's moduli and of its keys' primes (512 to 2048 bits) take code compiled for
    // their limb count. (Compiled for 64 limbs, the code grows too large to gain.)
    if (FLimbs == 8) {
        product<Squaring, 8>(a, b, r);
    } else if (FLimbs == 16) {
        product<Squaring, 16>(a, b, r);
    } else if (FLimbs == 32) {
        product<Squaring, 32>(a, b, r);
    } else {
        product<Squaring, 0>(a, b, r);
    }
}

void TMontgomeryProducts::multiply(const uint64_t* a, const uint64_t* b, uint64_t*& r) {
    dispatch<false>(a, b, r);
}

void TMontgomeryProducts::square(uint64_t*& r) {
    dispatch<true>(r, r, r);
}

void TMontgomeryProducts::copy(const uint64_t* a, uint64_t*& r) {
    std::copy(a, a + FLimbs, r);
}

void TMontgomeryProducts::to_montgomery(const TGiantInt* g, uint64_t* r) {
    uint64_t value[MontgomeryMaxLimbs];
    giant_to_limbs(g, value, FLimbs);
    dispatch<false>(value, FRSquared, r);
}

void TMontgomeryProducts::from_montgomery(const uint64_t* a, TGiantInt* g) {
    const int32_t m = FLimbs;
    uint64_t one[MontgomeryMaxLimbs] = {1};
    uint64_t value[MontgomeryMaxLimbs];
    dispatch<false>(a, one, value);
    const int32_t old = used(g);
    for (int32_t i = 0; i < m; ++i) {
        g->digits[2 * i] = static_cast<uint32_t>(value[i]);
        g->digits[2 * i + 1] = static_cast<uint32_t>(value[i] >> 32);
    }
    finish_magnitude(g, 2 * m, std::max(old, 2 * m), false);
}

}  // namespace kx::giant
