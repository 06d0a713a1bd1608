// Montgomery multiplication over 64-bit limbs for odd moduli: the fast engine of modular
// exponentiation. Values are held as m limbs, least significant first, each below the modulus N,
// in Montgomery form a*R mod N with R = 2^(64m).
#pragma once

#include <cstdint>

#include "GiantDigits.h"
#include "GiantReciprocal.h"

namespace kx::giant {

// Two 32-bit digits per limb: a modulus of up to the record's half capacity, whose squares the
// record still holds.
constexpr int32_t MontgomeryMaxLimbs = MaxDigits / 4;

// -1/n mod 2^64 for odd n.
uint64_t negated_inverse(uint64_t n);

// R^2 mod D for R = 2^rBits and the divisor D of cache, with 2^(rBits-64) < D: kept in the cache
// while D and R stay, so the exponentiations of a public key's operations share it.
const TGiantInt* montgomery_square(int32_t rBits, TGiantTemps& pool, TDivisorCache& cache);

class TMontgomeryProducts {
public:
    using Value = uint64_t*;

    // N := d, an odd giant above 1 of at most 2 * MontgomeryMaxLimbs digits. cache must hold d: the
    // conversion constants are reduced by it, with pool temporaries taken from pool.
    TMontgomeryProducts(const TGiantInt* d, TGiantTemps& pool, TDivisorCache& cache = divisor_cache());

    // r := a * b / R mod N; r may be a or b.
    void multiply(const uint64_t* a, const uint64_t* b, uint64_t*& r);
    // r := r^2 / R mod N.
    void square(uint64_t*& r);
    void copy(const uint64_t* a, uint64_t*& r);

    // r := g * R mod N for a giant 0 <= g < N.
    void to_montgomery(const TGiantInt* g, uint64_t* r);
    // g := a / R mod N, in normal form with a clean tail.
    void from_montgomery(const uint64_t* a, TGiantInt* g);

private:
    // r := a * b / R mod N (a^2 / R mod N when squaring, b then unread); r may be a or b.
    // FixedLimbs is the limb count when the caller knows it, 0 otherwise.
    template <bool Squaring, int32_t FixedLimbs>
    void product(const uint64_t* a, const uint64_t* b, uint64_t* r);
    template <bool Squaring>
    void dispatch(const uint64_t* a, const uint64_t* b, uint64_t* r);

    int32_t FLimbs;
    uint64_t FModulus[MontgomeryMaxLimbs];
    uint64_t FRSquared[MontgomeryMaxLimbs];  // R^2 mod N, which takes a value into Montgomery form
    uint64_t FInverse;                       // -1/N mod 2^64
};

}  // namespace kx::giant
