// Montgomery multiplication on the processor's 52-bit vector multiply-add (AVX-512 IFMA), for odd
// moduli of 831 to 8318 bits, and two products at once for pairs of moduli from 415 bits: eight
// limbs of 52 bits per vector, held in 64-bit lanes, in Montgomery form a*R mod N with R = 2^(52m).
// Values stay below 2N between products (m is chosen so that 4N < R), which spares every product
// its final subtraction; from_montgomery brings the result under N. Same interface as
// TMontgomeryProducts, so that either drives the exponentiation.
#pragma once

#include <cstdint>

#include "GiantDigits.h"
#include "GiantReciprocal.h"

namespace kx::giant {

class TVectorMontgomery {
public:
    using Value = uint64_t*;

    // Whether this processor has the vector multiply-add and a modulus of bits bits lies in the
    // range where these products beat the 64-bit ones.
    static bool suits(int32_t bits);

    // N := d, an odd giant for which suits(bitlen(d)) or suits_pair holds. cache must hold d, as for
    // TMontgomeryProducts. Values take limb_count() limbs (at most 80).
    TVectorMontgomery(const TGiantInt* d, TGiantTemps& pool, TDivisorCache& cache = divisor_cache());
    // N := modulus[0..limbs), 64-bit limbs, a secret of at most bits bits (a public bound, such as
    // the digit count of a prime times 32) for which suits(bits) or suits_pair holds; R^2 mod N is
    // made in constant time, without the divisor cache.
    TVectorMontgomery(const uint64_t* modulus, int32_t limbs, int32_t bits);

    int32_t limb_count() const { return 8 * FVectors; }

    // r := a * b / R mod N, below 2N; r may be a or b.
    void multiply(const uint64_t* a, const uint64_t* b, uint64_t*& r);
    // r := r^2 / R mod N, below 2N.
    void square(uint64_t*& r) { multiply(r, r, r); }
    void copy(const uint64_t* a, uint64_t*& r);

    // r := g * R mod N, below 2N, for a giant 0 <= g < N.
    void to_montgomery(const TGiantInt* g, uint64_t* r);
    // g := a / R mod N, in normal form with a clean tail.
    void from_montgomery(const uint64_t* a, TGiantInt* g);
    // The same on 64-bit limbs, in constant time: r := x * R mod N for x[0..limbs) below N; x[0..limbs)
    // := a / R mod N, below N (limbs at least the modulus's).
    void to_montgomery(const uint64_t* x, int32_t limbs, uint64_t* r);
    void from_montgomery(const uint64_t* a, uint64_t* x, int32_t limbs);

    // Whether this processor has the vector multiply-add and moduli of bitsX and bitsY bits can
    // take their products two at a time by multiply_pair: the same limb count, in the range where
    // paired products beat two 64-bit ones (415 to 2494 bits: two products fill the vectors that
    // one of these sizes leaves idle, up to the registers both sums fit in).
    static bool suits_pair(int32_t bitsX, int32_t bitsY);
    // rx := ax * bx / R mod Nx by x and ry := ay * by / R mod Ny by y, side by side, for moduli
    // that suits_pair: one product's chain of scalar steps leaves room for the other's. rx may be ax
    // or bx and ry ay or by; nothing of one product may be anything of the other.
    static void multiply_pair(TVectorMontgomery& x, const uint64_t* ax, const uint64_t* bx, uint64_t* rx,
                              TVectorMontgomery& y, const uint64_t* ay, const uint64_t* by, uint64_t* ry);

    // rx := rx^2 / R mod Nx by x and ry := ry^2 / R mod Ny by y, as multiply_pair.
    static void square_pair(TVectorMontgomery& x, uint64_t* rx, TVectorMontgomery& y, uint64_t* ry) {
        multiply_pair(x, rx, rx, rx, y, ry, ry, ry);
    }

    static constexpr int32_t MinVectors = 3;
    static constexpr int32_t MaxVectors = 20;
    static constexpr int32_t MinPairVectors = 2;
    static constexpr int32_t MaxPairVectors = 6;
    using Product = void (*)(const uint64_t* a, const uint64_t* b, const uint64_t* n, uint64_t inverse,
                             int32_t limbs, uint64_t* r);

private:
    explicit TVectorMontgomery(int32_t bits);
    void set_modulus(const uint64_t* modulus, int32_t limbs);

    int32_t FLimbs;    // m, the limbs of N and of R
    int32_t FVectors;  // ceil(m / 8)
    uint64_t FModulus[8 * MaxVectors];
    uint64_t FRSquared[8 * MaxVectors];  // R^2 mod N
    uint64_t FInverse;                   // -1/N mod 2^52
    Product FProduct;                    // compiled for this many vectors
};

}  // namespace kx::giant
