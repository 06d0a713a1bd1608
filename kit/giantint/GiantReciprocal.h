// The divisor cache of the cached-reciprocal division, shared by modular exponentiation and the
// primality test.
#pragma once

#include <cstdint>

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

// Wipes the cache back to its first state, so that a secret divisor (a prime of a private key)
// does not stay in the thread's memory after the exponentiations by it.
void forget_divisor();

// |n| < |D| for the cached divisor D (never for the empty cache's D = 0).
bool below_divisor(const TGiantInt* n);

// n := n mod D and, when quotient is given, quotient := n div D, for a non-negative n, by the
// cached reciprocal. scratch1 and scratch2 are pool temporaries distinct from n and quotient; they
// may hold anything and are left in normal form.
void reduce_by_reciprocal(GiantInt n, GiantInt quotient, GiantInt scratch1, GiantInt scratch2);

}  // namespace kx::giant
