// Montgomery products of 16 and 32 limbs (RSA-2048's primes and modulus) on mulx, adcx and adox,
// beside the portable columns of GiantMontgomery.cpp: rows of limb products whose low and high
// halves travel on two independent carry chains, fully unrolled. Used whenever the processor has
// BMI2 and ADX; internal to the Montgomery files and their tests.
#pragma once

#include <cstdint>

namespace kx::giant {

#if defined(__x86_64__) && defined(__GNUC__)
#define KX_MONTGOMERY_ADX 1

bool montgomery_adx_available();

// For Limbs = 16 or 32, N odd of Limbs limbs, inverse = -1/N mod 2^64 and a, b below N:
// r := a * b / R mod N (a^2 / R for the square), not yet reduced: r lies below 2N, and the limb
// above r[Limbs - 1] is returned (0 or 1). r may be a or b.
template <int32_t Limbs>
uint64_t montgomery_multiply_adx(const uint64_t* a, const uint64_t* b, const uint64_t* n, uint64_t inverse,
                                 uint64_t* r);
template <int32_t Limbs>
uint64_t montgomery_square_adx(const uint64_t* a, const uint64_t* n, uint64_t inverse, uint64_t* r);
#endif

}  // namespace kx::giant
