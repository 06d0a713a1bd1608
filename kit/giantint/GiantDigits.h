// Digit-array kernels shared by the giant arithmetic, and the two guards every giant function
// relies on: the checked digit count of a record and the scope that returns pool temporaries
// (TGiantTemps, GiantTemps.h).
// Digits are 32 bits; every product and carry is formed in 64 bits.
#pragma once

#include <cstdint>
#include <cstring>

#include "GiantTemps.h"
#include "KXGtMath.h"

namespace kx::giant {

constexpr int32_t MaxDigits = 1024;
constexpr int32_t MaxBytes = 4 * MaxDigits;
constexpr int32_t MaxBits = 32 * MaxDigits;

// |sign| of a record. A sign field beyond the record's capacity would send every loop past the
// digit array, so it is refused here rather than trusted.
inline int32_t used(const TGiantInt* g) {
    const int32_t s = g->sign;
    if (s > MaxDigits || s < -MaxDigits) throw EGiantIntError("Giant length out of range");
    return s < 0 ? -s : s;
}

// Length of d[0..n) without its zero top digits.
inline int32_t top_length(const uint32_t* d, int32_t n) {
    while (n > 0 && d[n - 1] == 0) --n;
    return n;
}

inline void zero_digits(uint32_t* d, int32_t n) {
    if (n > 0) std::memset(d, 0, sizeof(uint32_t) * static_cast<size_t>(n));
}

inline void copy_digits(uint32_t* dst, const uint32_t* src, int32_t n) {
    if (n > 0) std::memmove(dst, src, sizeof(uint32_t) * static_cast<size_t>(n));
}

// Compares two magnitudes in normal form given by their digit counts.
inline int compare_magnitudes(const uint32_t* a, int32_t la, const uint32_t* b, int32_t lb) {
    if (la != lb) return la > lb ? 1 : -1;
    for (int32_t i = la - 1; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

// r := a + b and r := a - b over n words of 32 or 64 bits, each step formed in Wide, a type twice as
// wide; they return the carry and the borrow out (0 or 1). r may alias a or b.
template <class Word, class Wide>
inline Word add_words(Word* r, const Word* a, const Word* b, int32_t n) {
    Word carry = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Wide s = static_cast<Wide>(a[i]) + b[i] + carry;
        r[i] = static_cast<Word>(s);
        carry = static_cast<Word>(s >> (8 * sizeof(Word)));
    }
    return carry;
}

template <class Word, class Wide>
inline Word sub_words(Word* r, const Word* a, const Word* b, int32_t n) {
    Word borrow = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Wide d = static_cast<Wide>(a[i]) - b[i] - borrow;
        r[i] = static_cast<Word>(d);
        borrow = static_cast<Word>(d >> (8 * sizeof(Word))) & 1;
    }
    return borrow;
}

inline uint32_t add_digits(uint32_t* r, const uint32_t* a, const uint32_t* b, int32_t n) {
    return add_words<uint32_t, uint64_t>(r, a, b, n);
}

// r := a + carry over n digits; returns the carry out. r may alias a.
inline uint32_t add_carry(uint32_t* r, const uint32_t* a, int32_t n, uint32_t carry) {
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t s = static_cast<uint64_t>(a[i]) + carry;
        r[i] = static_cast<uint32_t>(s);
        carry = static_cast<uint32_t>(s >> 32);
    }
    return carry;
}

inline uint32_t sub_digits(uint32_t* r, const uint32_t* a, const uint32_t* b, int32_t n) {
    return sub_words<uint32_t, uint64_t>(r, a, b, n);
}

// r := a - borrow over n digits; returns the borrow out. r may alias a.
inline uint32_t sub_borrow(uint32_t* r, const uint32_t* a, int32_t n, uint32_t borrow) {
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t d = static_cast<uint64_t>(a[i]) - borrow;
        r[i] = static_cast<uint32_t>(d);
        borrow = static_cast<uint32_t>(d >> 63);
    }
    return borrow;
}

// r[0..n) := a[0..n) * m; returns the digit carried out.
inline uint32_t mul_row(uint32_t* r, const uint32_t* a, int32_t n, uint32_t m) {
    uint64_t carry = 0;
    for (int32_t k = 0; k < n; ++k) {
        const uint64_t t = static_cast<uint64_t>(a[k]) * m + carry;
        r[k] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    return static_cast<uint32_t>(carry);
}

// r[0..n) += a[0..n) * m; returns the digit carried out (the sum never exceeds 64 bits).
inline uint32_t mul_row_add(uint32_t* r, const uint32_t* a, int32_t n, uint32_t m) {
    uint64_t carry = 0;
    for (int32_t k = 0; k < n; ++k) {
        const uint64_t t = static_cast<uint64_t>(a[k]) * m + r[k] + carry;
        r[k] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    return static_cast<uint32_t>(carry);
}

// Schoolbook product of a (la digits) and b (lb digits), both at least one digit, into r, which
// must not overlap them. Writes r[0..la+lb-2] and returns the top digit r[la+lb-1] for the caller
// to store, so that a product one digit longer than the record can be checked before it is kept.
inline uint32_t mul_digits(uint32_t* r, const uint32_t* a, int32_t la, const uint32_t* b, int32_t lb) {
    uint32_t top = mul_row(r, a, la, b[0]);
    for (int32_t i = 1; i < lb; ++i) {
        r[i + la - 1] = top;
        top = mul_row_add(r + i, a, la, b[i]);
    }
    return top;
}

// r[0..2l) := a[0..l)^2, r not overlapping a. Each cross product is formed once and doubled,
// which saves nearly half the multiplications of a general product.
inline void square_digits(uint32_t* r, const uint32_t* a, int32_t l) {
    zero_digits(r, 2 * l);
    for (int32_t i = 0; i + 1 < l; ++i) {
        r[i + l] = mul_row_add(r + 2 * i + 1, a + i + 1, l - i - 1, a[i]);
    }
    uint32_t high = 0;
    for (int32_t k = 0; k < 2 * l; ++k) {
        const uint32_t next = r[k] >> 31;
        r[k] = (r[k] << 1) | high;
        high = next;
    }
    uint64_t carry = 0;
    for (int32_t i = 0; i < l; ++i) {
        const uint64_t p = static_cast<uint64_t>(a[i]) * a[i];
        uint64_t t = static_cast<uint64_t>(r[2 * i]) + static_cast<uint32_t>(p) + carry;
        r[2 * i] = static_cast<uint32_t>(t);
        t = static_cast<uint64_t>(r[2 * i + 1]) + (p >> 32) + (t >> 32);
        r[2 * i + 1] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
}

// Sets g's sign to the digit count of a magnitude just written into g->digits[0..len), dropping
// zero top digits, negated when negative, and zeroes the digits from the new length up to oldLen.
inline void finish_magnitude(TGiantInt* g, int32_t len, int32_t oldLen, bool negative) {
    len = top_length(g->digits, len);
    if (oldLen > len) zero_digits(g->digits + len, oldLen - len);
    g->sign = negative ? -len : len;
}

}  // namespace kx::giant

namespace kx::giant {

// r := a * b and r := a^2 into a record r distinct from the operands, keeping r's tail clean.
// A result longer than the record raises EGiantIntError with overflowMessage.
void multiply_into(const TGiantInt* a, const TGiantInt* b, TGiantInt* r, const char* overflowMessage);
void square_into(const TGiantInt* a, TGiantInt* r, const char* overflowMessage);

}  // namespace kx::giant
