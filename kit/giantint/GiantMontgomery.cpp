// Montgomery multiplication with 64-bit limbs, in one of two ways, whichever runs faster on the
// processor. Portable: 128-bit products, column by column: each column of the product and of the
// multiple of N that clears it is summed in a three-limb accumulator held in registers, so that a
// limb product costs a multiplication and three additions and no memory traffic (a product of m
// limbs costs 2m^2 limb multiplications, a square 1.5m^2). With mulx, adcx and adox: the product
// first, then the multiples of N that clear its low limbs, in rows (GiantRows.h) that keep two
// chains of carries in flight, 2m^2 limb multiplications either way.
#include "GiantMontgomery.h"

#include <algorithm>
#include <utility>

#include "ConstantTime.h"
#include "GiantRows.h"
#include "GiantReciprocal.h"
#include "GiantSecret.h"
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

#ifdef KX_CARRY_PAIR_ROWS
// A row of m limbs: of the length N compiled in, or of any length for N = 0.
template <int32_t N>
inline uint64_t row(uint64_t* t, const uint64_t* v, uint64_t x, int32_t m) {
    if constexpr (N != 0) {
        return TCarryPairRows::add_multiple<N>(t, v, x);
    } else {
        return TCarryPairRows::add_multiple(t, v, x, m);
    }
}

// t[0..2m) := a^2: the cross products a[i] a[j], i < j, once each in rows of m-1 limbs down to one
// (unrolled where the length N is compiled in), then doubled, and the squares a[i]^2 added:
// m(m-1)/2 limb products where the product of two numbers takes m^2.
template <int32_t N>
void square_rows(uint64_t* t, const uint64_t* a, int32_t limbs) {
    const int32_t m = N != 0 ? N : limbs;
    std::fill(t, t + 2 * m, 0);
    if constexpr (N != 0) {
        [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
            ((t[I + N] = TCarryPairRows::add_multiple<N - 1 - I>(t + 2 * I + 1, a + I + 1, a[I])), ...);
        }(std::make_integer_sequence<int32_t, N - 1>{});
    } else {
        for (int32_t i = 0; i + 1 < m; ++i)
            t[i + m] = TCarryPairRows::add_multiple(t + 2 * i + 1, a + i + 1, a[i], m - 1 - i);
    }
    TCarryPairRows::double_add_squares(t, a, m);
}

// r[0..m) := a * b / R mod N (a^2 / R mod N when squaring) in rows: t := a * b, then the multiple
// of N that clears each low limb of t in turn, which leaves t divisible by R and its quotient below
// 2N.
template <bool Squaring, int32_t N>
void row_product(const uint64_t* a, const uint64_t* b, const uint64_t* n, uint64_t inverse, int32_t limbs, uint64_t* r) {
    const int32_t m = N != 0 ? N : limbs;
    uint64_t t[2 * MontgomeryMaxLimbs];
    if constexpr (Squaring) {
        square_rows<N>(t, a, m);
    } else {
        std::fill(t, t + m, 0);
        for (int32_t i = 0; i < m; ++i) t[i + m] = row<N>(t + i, b, a[i], m);
    }
    uint64_t carry = 0;  // 0 or 1, out of limb i + m
    for (int32_t i = 0; i < m; ++i) {
        const u128 s = static_cast<u128>(t[i + m]) + row<N>(t + i, n, t[i] * inverse, m) + carry;
        t[i + m] = static_cast<uint64_t>(s);
        carry = static_cast<uint64_t>(s >> 64);
    }
    std::copy(t + m, t + 2 * m, r);
    secret::subtract_if_above(r, carry, n, m);
}
#endif

bool carry_pairs() {
#ifdef KX_CARRY_PAIR_ROWS
    return CarryPairRowsAvailable();
#else
    return false;
#endif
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
    : FLimbs(secret::limbs_for_digits(used(d))), FInverse(0), FCarryPairs(carry_pairs()) {
    secret::from_giant(d, FModulus, FLimbs);
    FInverse = negated_inverse(FModulus[0]);
    secret::from_giant(montgomery_square(64 * FLimbs, pool, cache), FRSquared, FLimbs);
}

TMontgomeryProducts::TMontgomeryProducts(const uint64_t* modulus, int32_t limbs)
    : FLimbs(limbs), FInverse(0), FCarryPairs(carry_pairs()) {
    std::copy(modulus, modulus + limbs, FModulus);
    FInverse = negated_inverse(FModulus[0]);
    secret::power_of_two(2 * 64 * FLimbs, FModulus, FLimbs, FRSquared);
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
    secret::subtract_if_above(r, acc.shift(), n, m);
}

template <bool Squaring>
void TMontgomeryProducts::dispatch(const uint64_t* a, const uint64_t* b, uint64_t* r) {
    // The sizes of RSA's moduli and of its keys' primes (512 to 2048 bits) take code compiled for
    // their limb count. (Compiled for 64 limbs, the columns grow too large to gain.)
#ifdef KX_CARRY_PAIR_ROWS
    if (FCarryPairs) {
        switch (FLimbs) {
            case 8: return row_product<Squaring, 8>(a, b, FModulus, FInverse, FLimbs, r);
            case 16: return row_product<Squaring, 16>(a, b, FModulus, FInverse, FLimbs, r);
            case 32: return row_product<Squaring, 32>(a, b, FModulus, FInverse, FLimbs, r);
            default: return row_product<Squaring, 0>(a, b, FModulus, FInverse, FLimbs, r);
        }
    }
#endif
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

void TMontgomeryProducts::multiply_pair(TMontgomeryProducts& x, const uint64_t* ax, const uint64_t* bx, uint64_t* rx,
                                        TMontgomeryProducts& y, const uint64_t* ay, const uint64_t* by,
                                        uint64_t* ry) {
    x.dispatch<false>(ax, bx, rx);
    y.dispatch<false>(ay, by, ry);
}

void TMontgomeryProducts::square_pair(TMontgomeryProducts& x, uint64_t* rx, TMontgomeryProducts& y, uint64_t* ry) {
    x.dispatch<true>(rx, rx, rx);
    y.dispatch<true>(ry, ry, ry);
}

void TMontgomeryProducts::to_montgomery(const TGiantInt* g, uint64_t* r) {
    uint64_t value[MontgomeryMaxLimbs];
    secret::from_giant(g, value, FLimbs);
    dispatch<false>(value, FRSquared, r);
}

void TMontgomeryProducts::from_montgomery(const uint64_t* a, TGiantInt* g) {
    uint64_t value[MontgomeryMaxLimbs];
    from_montgomery(a, value, FLimbs);
    secret::to_giant(value, FLimbs, g);
}

void TMontgomeryProducts::to_montgomery(const uint64_t* x, int32_t limbs, uint64_t* r) {
    // Horner's rule over chunks of m limbs, most significant first: with r the form of the value so
    // far, the form of value * R + chunk is r * R^2 / R + chunk * R^2 / R. A chunk below R times
    // R^2 mod N lies below R N, so each product comes out reduced.
    const int32_t m = FLimbs;
    uint64_t chunk[MontgomeryMaxLimbs], term[MontgomeryMaxLimbs];
    std::fill(r, r + m, 0);
    for (int32_t top = ((limbs + m - 1) / m) * m; top > 0; top -= m) {
        for (int32_t i = 0; i < m; ++i) chunk[i] = top - m + i < limbs ? x[top - m + i] : 0;
        if (top < limbs) dispatch<false>(r, FRSquared, r);  // nothing to move up before the first chunk
        dispatch<false>(chunk, FRSquared, term);
        secret::add_modulo(r, r, term, FModulus, m);
    }
}

void TMontgomeryProducts::from_montgomery(const uint64_t* a, uint64_t* x, int32_t limbs) {
    uint64_t one[MontgomeryMaxLimbs] = {1};
    dispatch<false>(a, one, x);
    std::fill(x + FLimbs, x + limbs, 0);
}

}  // namespace kx::giant
