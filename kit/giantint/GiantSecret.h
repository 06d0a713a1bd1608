// Constant-time arithmetic for the numbers of a private key. A secret number is a fixed count of
// 64-bit limbs, least significant first, and every count comes from a public size (the digit count
// of the modulus or of a prime, never the value). No branch, memory address or variable-time
// instruction depends on a limb's value. Results are limbs and masks (ConstantTime.h), never
// giants: a giant's length tells how many of its top digits are zero.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "ConstantTime.h"
#include "GiantDigits.h"

namespace kx::giant::secret {

// Limbs a record holds.
constexpr int32_t MaxLimbs = MaxDigits / 2;

// The 64-bit limbs of a giant of d digits.
inline int32_t limbs_for_digits(int32_t d) { return (d + 1) / 2; }

// r[0..m) := |g| modulo 2^(64m). Reads g's digit count, which is public, and its digits as data.
void from_giant(const TGiantInt* g, uint64_t* r, int32_t m);
// g := x[0..m), in normal form. Its length follows the value: for public or declassified values.
void to_giant(const uint64_t* x, int32_t m, TGiantInt* g);
// out[0..k) := x[0..m) modulo 256^k, most significant octet first.
void to_bytes(const uint64_t* x, int32_t m, uint8_t* out, int32_t k);

// r := a + b, or r := a - b when Subtract, over n limbs; the carry or the borrow out (0 or 1). On
// x86-64 the carry stays in the flag from limb to limb (adc, sbb: every x86-64 processor has them),
// where 128-bit sums take it out and back in at every limb.
template <bool Subtract>
inline uint64_t add_or_subtract(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
#if defined(__x86_64__)
    unsigned char carry = 0;
    for (int32_t i = 0; i < n; ++i) {
        unsigned long long limb;
        carry = Subtract ? _subborrow_u64(carry, a[i], b[i], &limb) : _addcarry_u64(carry, a[i], b[i], &limb);
        r[i] = limb;
    }
    return carry;
#else
    return Subtract ? sub_words<uint64_t, unsigned __int128>(r, a, b, n)
                    : add_words<uint64_t, unsigned __int128>(r, a, b, n);
#endif
}

// r := a + b and r := a - b over n limbs; the carry and the borrow out (0 or 1). r may alias.
// Inline: every Montgomery product ends with a subtraction.
inline uint64_t add(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
    return add_or_subtract<false>(r, a, b, n);
}
inline uint64_t sub(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
    return add_or_subtract<true>(r, a, b, n);
}

// r := r - m when carry (a carry out of r's top limb) is set or r >= m, for r < 2m over n limbs: the
// subtraction is always worked out and kept by a mask, since whether it is needed tells about r.
// Inline: it ends every Montgomery product.
inline void subtract_if_above(uint64_t* r, uint64_t carry, const uint64_t* m, int32_t n) {
    uint64_t less[MaxLimbs];
    const uint64_t borrow = sub(less, r, m, n);
    ct::copy_if(ct::mask_nonzero(carry) | ct::mask_zero(borrow), r, less, n);
}

// x := (top 2^(64n) + x) / 2 over n limbs, for top 0 or 1.
void shift_right_one(uint64_t* x, int32_t n, uint64_t top);
// r := r / 2 mod m over n limbs, for an odd m and r < m.
void halve_modulo(uint64_t* r, const uint64_t* m, int32_t n);

// Masks: a == b, a < b over n limbs; a == the small value v.
uint64_t equal(const uint64_t* a, const uint64_t* b, int32_t n);
uint64_t less(const uint64_t* a, const uint64_t* b, int32_t n);
uint64_t equal_small(const uint64_t* a, int32_t n, uint64_t v);
uint64_t is_zero(const uint64_t* a, int32_t n);

// r := (a + b) mod m and r := (a - b) mod m, for a, b < m over n limbs. r may be a or b.
void add_modulo(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* m, int32_t n);
void sub_modulo(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* m, int32_t n);

// r[0..la+lb) := a[0..la) * b[0..lb), schoolbook; r does not overlap a or b.
void multiply(const uint64_t* a, int32_t la, const uint64_t* b, int32_t lb, uint64_t* r);

// r[0..lm) := a[0..la) mod m[0..lm), for m > 0, bit by bit through every bit of a: la * 64 steps
// of a shift and a masked subtraction. r does not overlap a or m.
void reduce(const uint64_t* a, int32_t la, const uint64_t* m, int32_t lm, uint64_t* r);

// r := 2^bits mod m over n limbs, for m > 1, by doubling.
void power_of_two(int32_t bits, const uint64_t* m, int32_t n, uint64_t* r);

// r := a^-1 mod m for an odd m and 0 <= a < m, over n limbs, by the binary extended algorithm run
// for the full 128n steps. Returns all ones when the inverse exists (gcd 1), zero otherwise (r then
// holds no meaning).
uint64_t inverse(const uint64_t* a, const uint64_t* m, int32_t n, uint64_t* r);

}  // namespace kx::giant::secret
