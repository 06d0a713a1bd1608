// The divisor cache of the cached-reciprocal division, shared by modular exponentiation and the
// primality test, and the prepared moduli that a caller keeps beside it for its own keys.
#pragma once

#include <cstdint>
#include <memory>

#include "KXGtMath.h"

namespace kx::giant {

// divisor D, reciprocal floor(2^(2*bits) / D), bits = bitlen(D - 1); all zero until the first
// gtodivisor on the thread. montgomerySquare is R^2 mod D for the Montgomery products of an odd D,
// R = 2^montgomeryBits, worked out by the first exponentiation that needs it and kept while D
// stays; zero until then.
struct TDivisorCache {
    TGiantInt divisor;
    TGiantInt reciprocal;
    int32_t bits;
    TGiantInt montgomerySquare;
    int32_t montgomeryBits;
};

TDivisorCache& divisor_cache();

// cache := D = d with its reciprocal, for d > 0; the Montgomery constant is left to the first
// exponentiation. A refused divisor (zero or negative) leaves the cache as it was.
void set_divisor(TDivisorCache& cache, GiantInt d);

// |n| < |D| for the divisor D of cache (never for the empty cache's D = 0).
bool below_divisor(const TGiantInt* n, const TDivisorCache& cache = divisor_cache());

// n := n mod D and, when quotient is given, quotient := n div D, for a non-negative n, by the
// reciprocal of cache. scratch1 and scratch2 are pool temporaries distinct from n and quotient;
// they may hold anything and are left in normal form.
void reduce_by_reciprocal(GiantInt n, GiantInt quotient, GiantInt scratch1, GiantInt scratch2,
                          TDivisorCache& cache = divisor_cache());

// x := x mod D for any x, by the reciprocal of cache: x < 0 maps to D - (|x| mod D), or to 0.
void reduce_modulo(GiantInt x, TDivisorCache& cache);

// x := x^n mod D for the divisor D of cache, which keeps the Montgomery constant it works out. For a
// public exponent: sliding windows (secret exponents: GiantSecretPowers.h).
void power_modulo(GiantInt x, GiantInt n, TDivisorCache& cache);

// A modulus of one's own, outside the thread's cache: a key's modulus or prime whose reciprocal
// and Montgomery constant are worked out on the first use after a Reset and serve every operation
// until the next, whatever the thread's cache holds meanwhile. Wiped by Reset and on destruction,
// as a prime of a private key is secret.
class TPreparedModulus {
public:
    TPreparedModulus() = default;
    ~TPreparedModulus();
    TPreparedModulus(const TPreparedModulus&) = delete;
    TPreparedModulus& operator=(const TPreparedModulus&) = delete;
    void Reset();
    // x := x^n mod m, for m > 0. Each call compares m with the modulus prepared, and prepares again
    // for another one.
    void Power(GiantInt x, GiantInt n, GiantInt m);

private:
    TDivisorCache& Prepared(GiantInt m);
    std::unique_ptr<TDivisorCache> FCache;
    bool FReady = false;
};

}  // namespace kx::giant
