// Giant integers: signed multi-precision integers of at most 1024 32-bit digits, kept in plain
// records the caller owns, with a per-thread pool of temporaries, arithmetic, division, modular
// exponentiation by a cached reciprocal, inverses, primality tests and hex text.
//
// Every function works in place: the giant that receives the result is the last giant argument;
// the others are inputs and are left as they were. Results are in normal form (a non-zero top digit,
// zero has sign 0) with a clean tail (every digit from |sign| up is zero) when the inputs are.
#pragma once

#include <cstdint>

#include "SysUtils.h"

namespace kx {

using vcl::String;

// sign: the number of digits in use, negated for a negative number, 0 for zero.
// digits: the magnitude, least significant digit first.
struct TGiantInt {
    int32_t sign;
    uint32_t digits[1024];
};
using GiantInt = TGiantInt*;

class EGiantIntError : public vcl::EMathError {
public:
    using vcl::EMathError::EMathError;
};

// ---- Lifetime and pool --------------------------------------------------------------------------
GiantInt NewGiantInt();
void FreeGiantInt(GiantInt g);
GiantInt popg();
void pushg(int32_t count);

// ---- Assignment and conversion ------------------------------------------------------------------
void clearg(GiantInt g);
void gtog(GiantInt src, GiantInt dst);
void itog(int32_t i, GiantInt g);
void utog(uint32_t u, GiantInt g);
int32_t gtoi(GiantInt g);
void pdwtog(const uint32_t* source, int32_t count, GiantInt g);
void pbtog(const void* source, int32_t length, GiantInt g, bool reverse);
void gtopb(GiantInt g, void* destination, int32_t count, bool reverse);

// ---- Predicates and measures --------------------------------------------------------------------
bool iszero(GiantInt g);
bool isone(GiantInt g);
bool isodd(GiantInt g);
int32_t signg(GiantInt g);
int32_t bytelen(GiantInt g);
int32_t bitlen(GiantInt g);
uint32_t bitval(GiantInt g, int32_t i);
int32_t numtrailzeros(GiantInt g);
int32_t compg(GiantInt a, GiantInt b);

// ---- Sign and normal form -----------------------------------------------------------------------
void absg(GiantInt g);
void negg(GiantInt g);
void justg(GiantInt g);

// ---- Shifts -------------------------------------------------------------------------------------
void shlg(int32_t n, GiantInt g);
void shrg(int32_t n, GiantInt g);

// ---- Addition and multiplication ----------------------------------------------------------------
void addg(GiantInt a, GiantInt b);
void iaddg(int32_t i, GiantInt g);
void subg(GiantInt a, GiantInt b);
void mulg(GiantInt a, GiantInt b);
void squareg(GiantInt g);

// ---- Division -----------------------------------------------------------------------------------
int32_t idivg(int32_t i, GiantInt g);
int32_t imodg(int32_t i, GiantInt g);
void divg(GiantInt d, GiantInt n);
void modg(GiantInt d, GiantInt n);
void bdivg(GiantInt v, GiantInt u);

// ---- Cached-reciprocal division and powers ------------------------------------------------------
// Variable time: their steps follow the exponent's bits and the values' lengths, so they are for
// public numbers. A private key's powers go through GiantSecretPowers.h.
void gtodivisor(GiantInt d);
void divgnext(GiantInt n);
void modgnext(GiantInt n);
void powermodg(GiantInt x, GiantInt n, GiantInt g);
void powerg(int32_t a, int32_t b, GiantInt g);

// ---- Inverses and greatest common divisor -------------------------------------------------------
bool invmodg(GiantInt n, GiantInt x);
bool binvg(GiantInt n, GiantInt x);
bool mod_inverse(GiantInt n, GiantInt x);
void gcdg(GiantInt a, GiantInt b);

// ---- Random giants and primality ----------------------------------------------------------------
void randg(GiantInt g, int32_t bits, bool top, bool bottom);
bool MillerRabinPrimeTest(GiantInt n, int32_t count);
bool IntIsPrime(int64_t n);
bool isprime(GiantInt g, int32_t count);

// ---- Hexadecimal text ---------------------------------------------------------------------------
void GiantIntToHex(GiantInt g, bool LeadingZero, String& out);
void HexToGiantInt(const String& text, GiantInt g);

}  // namespace kx
