// The one home of the constant-time helpers for secret values (anything derived from a private key,
// a symmetric key or a decrypted block): masks that are all ones for true and zero for false, built
// without a branch; selections by such masks; and the table read that scans every entry, so that
// neither a branch nor a memory address follows a secret.
//
// A value barrier hides each mask from the optimiser: knowing a value is 0 or 1, a compiler may turn
// mask arithmetic back into a branch or a conditional move.
//
// Classify and Declassify mark memory as secret or as public for valgrind's memcheck, which then
// reports every branch and address that depends on a secret (the test command's constant-time
// check). On a real processor they are a few instructions that do nothing. Declassify is for values
// that become public by design: a verdict about to be reported, the length of an output, a signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kx::ct {

template <class U>
inline U barrier(U x) {
    asm("" : "+r"(x));
    return x;
}

// bit is 0 or 1.
template <class U>
inline U mask_from_bit(U bit) {
    static_assert(std::is_unsigned_v<U>);
    return barrier(static_cast<U>(U(0) - bit));
}

template <class U>
inline U mask_nonzero(U x) {
    return mask_from_bit(static_cast<U>(static_cast<U>(x | (U(0) - x)) >> (8 * sizeof(U) - 1)));
}

template <class U>
inline U mask_zero(U x) {
    return static_cast<U>(~mask_nonzero(x));
}

template <class U>
inline U mask_equal(U a, U b) {
    return mask_zero(static_cast<U>(a ^ b));
}

// a < b for any two values of the type: the borrow of a - b.
template <class U>
inline U mask_less(U a, U b) {
    const U borrow = static_cast<U>((~a & b) | (~(a ^ b) & static_cast<U>(a - b)));
    return mask_from_bit(static_cast<U>(borrow >> (8 * sizeof(U) - 1)));
}

template <class U>
inline U select(U mask, U a, U b) {
    return static_cast<U>((a & mask) | (b & ~mask));
}

// dst[0..n) := src[0..n) where mask is all ones; left as it is where mask is zero.
inline void copy_if(uint64_t mask, uint64_t* dst, const uint64_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = select(mask, src[i], dst[i]);
}

// Exchanges a[0..n) and b[0..n) where mask is all ones.
inline void swap_if(uint64_t mask, uint64_t* a, uint64_t* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t t = (a[i] ^ b[i]) & mask;
        a[i] ^= t;
        b[i] ^= t;
    }
}

// out[0..count) := entry index of a table of entries rows, row i at table + i * stride. Every row is
// read, whatever the index: the cache lines touched do not tell which one was kept.
inline void select_entry(const uint64_t* table, int32_t entries, int32_t stride, uint64_t index, uint64_t* out,
                         int32_t count) {
    for (int32_t j = 0; j < count; ++j) out[j] = 0;
    for (int32_t i = 0; i < entries; ++i) {
        const uint64_t keep = mask_equal(static_cast<uint64_t>(i), index);
        const uint64_t* row = table + static_cast<ptrdiff_t>(i) * stride;
        for (int32_t j = 0; j < count; ++j) out[j] |= row[j] & keep;
    }
}

void Classify(const void* Data, size_t Size);
void Declassify(const void* Data, size_t Size);

template <class T>
inline T declassify(T value) {
    Declassify(&value, sizeof value);
    return value;
}

}  // namespace kx::ct
