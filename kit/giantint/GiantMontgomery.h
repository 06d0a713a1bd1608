// Montgomery multiplication over 64-bit limbs for odd moduli: the fast engine of modular
// exponentiation, on the processor's mulx, adcx and adox where it has them. Values are held as m limbs, least significant first, each below the modulus N,
// in Montgomery form a*R mod N with R = 2^(64m). No branch or address of a product depends on the
// values (the final subtraction is masked), so the same products serve secret operands.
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
    // N := modulus[0..limbs), odd and above 1, a secret (a prime of a private key): R^2 mod N is made
    // in constant time, without the divisor cache.
    TMontgomeryProducts(const uint64_t* modulus, int32_t limbs);

    int32_t limb_count() const { return FLimbs; }
    const uint64_t* modulus() const { return FModulus; }

    // r := a * b / R mod N; r may be a or b.
    void multiply(const uint64_t* a, const uint64_t* b, uint64_t*& r);
    // r := r^2 / R mod N.
    void square(uint64_t*& r);
    void copy(const uint64_t* a, uint64_t*& r);
    // rx := ax * bx / R mod Nx by x and ry := ay * by / R mod Ny by y, one after the other: the
    // 64-bit counterpart of the vector products' pairs.
    static void multiply_pair(TMontgomeryProducts& x, const uint64_t* ax, const uint64_t* bx, uint64_t* rx,
                              TMontgomeryProducts& y, const uint64_t* ay, const uint64_t* by, uint64_t* ry);
    // rx := rx^2 / R mod Nx by x and ry := ry^2 / R mod Ny by y.
    static void square_pair(TMontgomeryProducts& x, uint64_t* rx, TMontgomeryProducts& y, uint64_t* ry);

    // r := g * R mod N for a giant 0 <= g < N.
    void to_montgomery(const TGiantInt* g, uint64_t* r);
    // g := a / R mod N, in normal form with a clean tail.
    void from_montgomery(const uint64_t* a, TGiantInt* g);

    // The same on 64-bit limbs, in constant time: r := x * R mod N for any x[0..limbs); x[0..limbs)
    // := a / R mod N, below N (limbs at least limb_count(), zero above it).
    void to_montgomery(const uint64_t* x, int32_t limbs, uint64_t* r);
    void from_montgomery(const uint64_t* a, uint64_t* x, int32_t limbs);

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
    bool FCarryPairs;                        // the processor's rows on two carry chains (GiantRows.h)
};

}  // namespace kx::giant
