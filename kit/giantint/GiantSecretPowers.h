// Modular powers over Montgomery products (GiantMontgomery.h, GiantVectorMontgomery.h) whose values
// are limbs in Montgomery form: by a secret exponent in constant time, and by a public one faster.
#pragma once

#include <cstdint>

#include "GiantMontgomery.h"
#include "GiantVectorMontgomery.h"

namespace kx::giant {

// Bits of a secret exponent taken at once: a table of 2^SecretWindow powers.
constexpr int32_t SecretWindow = 4;

// For secret exponents (a private exponent or its halves). x := x^e by products, x in Montgomery
// form, e[0..limbs) read over bits bits, a public bound on its length (that of the modulus): fixed
// windows over all of them, the power of 0 included, each a squaring per bit and one product by a
// table entry that is read by a full scan of the table. Steps and addresses follow bits alone.
template <class Products>
void power_secret(Products& products, uint64_t* x, const uint64_t* e, int32_t limbs, int32_t bits);

// x := x^ex by px and y := y^ey by py, the same way, their products side by side (Products::
// multiply_pair), both exponents read over bits bits.
template <class Products>
void power_secret_pair(Products& px, uint64_t* x, const uint64_t* ex, int32_t exLimbs, Products& py, uint64_t* y,
                       const uint64_t* ey, int32_t eyLimbs, int32_t bits);

// For public exponents (e of a public key). x := x^e by products, x in Montgomery form, for e > 0:
// sliding windows, whose steps follow e's bits; the products themselves have no branch on values,
// so a secret x is safe here.
void power_public(TMontgomeryProducts& products, uint64_t* x, GiantInt e);

extern template void power_secret(TMontgomeryProducts&, uint64_t*, const uint64_t*, int32_t, int32_t);
extern template void power_secret(TVectorMontgomery&, uint64_t*, const uint64_t*, int32_t, int32_t);
extern template void power_secret_pair(TMontgomeryProducts&, uint64_t*, const uint64_t*, int32_t,
                                       TMontgomeryProducts&, uint64_t*, const uint64_t*, int32_t, int32_t);
extern template void power_secret_pair(TVectorMontgomery&, uint64_t*, const uint64_t*, int32_t, TVectorMontgomery&,
                                       uint64_t*, const uint64_t*, int32_t, int32_t);

}  // namespace kx::giant
