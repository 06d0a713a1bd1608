// Montgomery multiplication with 64-bit limbs and 128-bit products. A product of m limbs costs m^2
// limb multiplications (a square about half that) and the reduction another m^2, with no division.
#include "GiantMontgomery.h"

#include <algorithm>

#include "GiantReciprocal.h"
#include "KXGtMath.h"

namespace kx::giant {

namespace {

using u128 = unsigned __int128;

// r[0..n) := a[0..n) * m; returns the limb carried out.
inline uint64_t mul_limbs(uint64_t* r, const uint64_t* a, int32_t n, uint64_t m) {
    uint64_t carry = 0;
    for (int32_t k = 0; k < n; ++k) {
        const u128 t = static_cast<u128>(a[k]) * m + carry;
        r[k] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
    return carry;
}

// r[0..n) += a[0..n) * m; returns the limb carried out (the sum never exceeds 128 bits).
inline uint64_t mul_add_limbs(uint64_t* r, const uint64_t* a, int32_t n, uint64_t m) {
    uint64_t carry = 0;
    for (int32_t k = 0; k < n; ++k) {
        const u128 t = static_cast<u128>(a[k]) * m + r[k] + carry;
        r[k] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
    return carry;
}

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

// r[0..2m) := a[0..m) * b[0..m), r not overlapping a or b.
void multiply_limbs(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t m) {
    r[m] = mul_limbs(r, a, m, b[0]);
    for (int32_t i = 1; i < m; ++i) r[i + m] = mul_add_limbs(r + i, a, m, b[i]);
}

// r[0..2m) := a[0..m)^2, r not overlapping a: each cross product once, doubled, then the squares
// of the limbs on the diagonal.
void square_limbs(uint64_t* r, const uint64_t* a, int32_t m) {
    r[0] = 0;
    r[2 * m - 1] = 0;
    if (m > 1) r[m] = mul_limbs(r + 1, a + 1, m - 1, a[0]);
    for (int32_t i = 1; i + 1 < m; ++i) r[i + m] = mul_add_limbs(r + 2 * i + 1, a + i + 1, m - i - 1, a[i]);
    uint64_t high = 0;
    for (int32_t k = 0; k < 2 * m; ++k) {
        const uint64_t next = r[k] >> 63;
        r[k] = (r[k] << 1) | high;
        high = next;
    }
    uint64_t carry = 0;
    for (int32_t i = 0; i < m; ++i) {
        const u128 p = static_cast<u128>(a[i]) * a[i];
        u128 t = static_cast<u128>(r[2 * i]) + static_cast<uint64_t>(p) + carry;
        r[2 * i] = static_cast<uint64_t>(t);
        t = static_cast<u128>(r[2 * i + 1]) + static_cast<uint64_t>(p >> 64) + static_cast<uint64_t>(t >> 64);
        r[2 * i + 1] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
}

// -1/n mod 2^64 for odd n, by Newton's iteration: each step doubles the bits that are right.
uint64_t negated_inverse(uint64_t n) {
    uint64_t x = n;  // right to 3 bits: n * n = 1 mod 8 for odd n
    for (int i = 0; i < 5; ++i) x *= 2 - n * x;
    return ~x + 1;
}

void giant_to_limbs(const TGiantInt* g, uint64_t* r, int32_t m) {
    const int32_t l = used(g);
    for (int32_t i = 0; i < m; ++i) {
        const uint64_t low = 2 * i < l ? g->digits[2 * i] : 0;
        const uint64_t high = 2 * i + 1 < l ? g->digits[2 * i + 1] : 0;
        r[i] = low | (high << 32);
    }
}

}  // namespace

TMontgomeryProducts::TMontgomeryProducts(const TGiantInt* d, PoolScope& pool)
    : FLimbs((used(d) + 1) / 2), FInverse(0) {
    giant_to_limbs(d, FModulus, FLimbs);
    FInverse = negated_inverse(FModulus[0]);
    // R mod N and its square, reduced by the cached reciprocal: R < 2^64 N and (R mod N)^2 < N^2
    // both lie inside its range.
    GiantInt r = pool.take();
    GiantInt scratch1 = pool.take();
    GiantInt scratch2 = pool.take();
    utog(1, r);
    shlg(64 * FLimbs, r);
    reduce_by_reciprocal(r, nullptr, scratch1, scratch2);
    GiantInt square = pool.take();
    square_into(r, square, "Multiplication overflow in powermodg");
    reduce_by_reciprocal(square, nullptr, scratch1, scratch2);
    giant_to_limbs(square, FRSquared, FLimbs);
}

void TMontgomeryProducts::reduce(uint64_t* r) {
    const int32_t m = FLimbs;
    uint64_t* t = FProduct;
    // Each row adds the multiple of N that clears limb i; the carries out of the rows are
    // collected in overflow, one limb position higher each time.
    uint64_t overflow = 0;
    for (int32_t i = 0; i < m; ++i) {
        const uint64_t carry = mul_add_limbs(t + i, FModulus, m, t[i] * FInverse);
        const u128 s = static_cast<u128>(t[i + m]) + carry + overflow;
        t[i + m] = static_cast<uint64_t>(s);
        overflow = static_cast<uint64_t>(s >> 64);
    }
    // The quotient lies below 2N: one subtraction brings it under N.
    const uint64_t* q = t + m;
    bool subtract = overflow != 0;
    if (!subtract) {
        int32_t k = m - 1;
        while (k > 0 && q[k] == FModulus[k]) --k;
        subtract = q[k] >= FModulus[k];
    }
    std::copy(q, q + m, r);
    if (subtract) sub_limbs(r, FModulus, m);
}

void TMontgomeryProducts::multiply(const uint64_t* a, const uint64_t* b, uint64_t*& r) {
    multiply_limbs(FProduct, a, b, FLimbs);
    reduce(r);
}

void TMontgomeryProducts::square(uint64_t*& r) {
    square_limbs(FProduct, r, FLimbs);
    reduce(r);
}

void TMontgomeryProducts::copy(const uint64_t* a, uint64_t*& r) {
    std::copy(a, a + FLimbs, r);
}

void TMontgomeryProducts::to_montgomery(const TGiantInt* g, uint64_t* r) {
    uint64_t value[MontgomeryMaxLimbs];
    giant_to_limbs(g, value, FLimbs);
    multiply_limbs(FProduct, value, FRSquared, FLimbs);
    reduce(r);
}

void TMontgomeryProducts::from_montgomery(const uint64_t* a, TGiantInt* g) {
    const int32_t m = FLimbs;
    std::copy(a, a + m, FProduct);
    std::fill(FProduct + m, FProduct + 2 * m, 0);
    uint64_t value[MontgomeryMaxLimbs];
    reduce(value);
    const int32_t old = used(g);
    for (int32_t i = 0; i < m; ++i) {
        g->digits[2 * i] = static_cast<uint32_t>(value[i]);
        g->digits[2 * i + 1] = static_cast<uint32_t>(value[i] >> 32);
    }
    finish_magnitude(g, 2 * m, std::max(old, 2 * m), false);
}

}  // namespace kx::giant
