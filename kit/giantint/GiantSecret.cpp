#include "GiantSecret.h"

#include "ConstantTime.h"

namespace kx::giant::secret {

namespace {

using u128 = unsigned __int128;

// r := (r << 1 | bit) mod m, for r < m over n limbs: 2r + 1 < 2m, so one masked subtraction brings
// it back, also when the shift carried out of the top limb.
void shift_in(uint64_t* r, uint64_t bit, const uint64_t* m, int32_t n) {
    uint64_t carry = bit;
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t next = r[i] >> 63;
        r[i] = (r[i] << 1) | carry;
        carry = next;
    }
    subtract_if_above(r, carry, m, n);
}

}  // namespace

void shift_right_one(uint64_t* x, int32_t n, uint64_t top) {
    for (int32_t i = 0; i < n; ++i) x[i] = (x[i] >> 1) | ((i + 1 < n ? x[i + 1] : top) << 63);
}

// An odd r takes m first, which makes it even.
void halve_modulo(uint64_t* r, const uint64_t* m, int32_t n) {
    const uint64_t odd = ct::mask_from_bit(r[0] & 1);
    uint64_t carry = 0;
    for (int32_t i = 0; i < n; ++i) {
        const u128 s = static_cast<u128>(r[i]) + (m[i] & odd) + carry;
        r[i] = static_cast<uint64_t>(s);
        carry = static_cast<uint64_t>(s >> 64);
    }
    shift_right_one(r, n, carry);
}

void from_giant(const TGiantInt* g, uint64_t* r, int32_t m) {
    const int32_t l = used(g);
    for (int32_t i = 0; i < m; ++i) {
        const uint64_t low = 2 * i < l ? g->digits[2 * i] : 0;
        const uint64_t high = 2 * i + 1 < l ? g->digits[2 * i + 1] : 0;
        r[i] = low | (high << 32);
    }
}

void to_giant(const uint64_t* x, int32_t m, TGiantInt* g) {
    const int32_t old = used(g);
    for (int32_t i = 0; i < m; ++i) {
        g->digits[2 * i] = static_cast<uint32_t>(x[i]);
        g->digits[2 * i + 1] = static_cast<uint32_t>(x[i] >> 32);
    }
    finish_magnitude(g, 2 * m, old > 2 * m ? old : 2 * m, false);
}

void to_bytes(const uint64_t* x, int32_t m, uint8_t* out, int32_t k) {
    for (int32_t i = 0; i < k; ++i) {
        const int32_t limb = i / 8;
        out[k - 1 - i] = limb < m ? static_cast<uint8_t>(x[limb] >> (8 * (i % 8))) : 0;
    }
}

uint64_t equal(const uint64_t* a, const uint64_t* b, int32_t n) {
    uint64_t difference = 0;
    for (int32_t i = 0; i < n; ++i) difference |= a[i] ^ b[i];
    return ct::mask_zero(difference);
}

uint64_t less(const uint64_t* a, const uint64_t* b, int32_t n) {
    uint64_t borrow = 0;
    for (int32_t i = 0; i < n; ++i) {
        const u128 d = static_cast<u128>(a[i]) - b[i] - borrow;
        borrow = static_cast<uint64_t>(d >> 64) & 1;
    }
    return ct::mask_from_bit(borrow);
}

uint64_t equal_small(const uint64_t* a, int32_t n, uint64_t v) {
    uint64_t difference = n > 0 ? a[0] ^ v : v;
    for (int32_t i = 1; i < n; ++i) difference |= a[i];
    return ct::mask_zero(difference);
}

uint64_t is_zero(const uint64_t* a, int32_t n) { return equal_small(a, n, 0); }

void add_modulo(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* m, int32_t n) {
    subtract_if_above(r, add(r, a, b, n), m, n);
}

void sub_modulo(uint64_t* r, const uint64_t* a, const uint64_t* b, const uint64_t* m, int32_t n) {
    uint64_t t[MaxLimbs];
    const uint64_t borrow = sub(r, a, b, n);
    add(t, r, m, n);
    ct::copy_if(ct::mask_from_bit(borrow), r, t, n);
}

void multiply(const uint64_t* a, int32_t la, const uint64_t* b, int32_t lb, uint64_t* r) {
    for (int32_t i = 0; i < la + lb; ++i) r[i] = 0;
    for (int32_t i = 0; i < lb; ++i) {
        uint64_t carry = 0;
        for (int32_t j = 0; j < la; ++j) {
            const u128 t = static_cast<u128>(a[j]) * b[i] + r[i + j] + carry;
            r[i + j] = static_cast<uint64_t>(t);
            carry = static_cast<uint64_t>(t >> 64);
        }
        r[i + la] = carry;
    }
}

void reduce(const uint64_t* a, int32_t la, const uint64_t* m, int32_t lm, uint64_t* r) {
    for (int32_t i = 0; i < lm; ++i) r[i] = 0;
    for (int32_t bit = 64 * la - 1; bit >= 0; --bit) shift_in(r, (a[bit / 64] >> (bit % 64)) & 1, m, lm);
}

void power_of_two(int32_t bits, const uint64_t* m, int32_t n, uint64_t* r) {
    for (int32_t i = 0; i < n; ++i) r[i] = 0;
    r[0] = 1;
    for (int32_t i = 0; i < bits; ++i) shift_in(r, 0, m, n);
}

uint64_t inverse(const uint64_t* a, const uint64_t* m, int32_t n, uint64_t* r) {
    // Throughout: a * x1 = u and a * x2 = v (mod m), v odd, u + v shrinking; each step halves u, after
    // taking v from it when it is odd (first exchanging the two when u < v). u + v loses a bit a step
    // until u is 0, so 128n steps leave v = gcd(a, m) and x2 its coefficient.
    uint64_t u[MaxLimbs], v[MaxLimbs], x1[MaxLimbs], t[MaxLimbs];
    for (int32_t i = 0; i < n; ++i) {
        u[i] = a[i];
        v[i] = m[i];
        x1[i] = 0;
        r[i] = 0;
    }
    x1[0] = 1;
    uint64_t* x2 = r;
    for (int32_t step = 0; step < 128 * n; ++step) {
        const uint64_t odd = ct::mask_from_bit(u[0] & 1);
        const uint64_t exchange = odd & less(u, v, n);
        ct::swap_if(exchange, u, v, n);
        ct::swap_if(exchange, x1, x2, n);
        sub(t, u, v, n);
        ct::copy_if(odd, u, t, n);
        sub_modulo(t, x1, x2, m, n);
        ct::copy_if(odd, x1, t, n);
        shift_right_one(u, n, 0);
        halve_modulo(x1, m, n);
    }
    return equal_small(v, n, 1);
}

}  // namespace kx::giant::secret
