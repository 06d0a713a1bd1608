// Per-key state of the RSA private-key operation, worked out once per key instead of once per block:
// the private modulus with d, the key by halves (exponents mod p-1 and q-1, q^-1 mod p, the primes'
// products) and the blinding pair. All three are dropped, and their numbers wiped, whenever a key
// number changes; none ever changes a result.
//
// Everything derived from d, p, q or the blinding factor is secret and handled in constant time: as
// limbs of public widths (GiantSecret.h), the exponentiations by fixed windows with full-scan table
// reads (GiantSecretPowers.h). Values pass between the three as limbs of n's width, below n. What
// becomes public does so by ct::declassify, at one place each: whether the halves can be used,
// whether a blinding factor was drawn, whether a result passed the check against e.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "GiantHolders.h"
#include "GiantMontgomery.h"
#include "GiantVectorMontgomery.h"

namespace kx {

// Called with a secret number as a giant: a test's way to see or fault it.
using TSecretHook = std::function<void(GiantInt)>;

// n with the Montgomery products of n (and the vector ones, where the processor gains by them) and
// d as limbs: the direct computation, and the products the blinding and the check work with.
class TRSAPrivateModulus {
public:
    TRSAPrivateModulus();
    ~TRSAPrivateModulus();
    void Reset();
    // Whether these products take n: odd, above 1, of at most MontgomeryMaxLimbs limbs, with d >= 0.
    // Works out the constants on the first call after a Reset. Only n's value is read; d is copied.
    bool Prepare(GiantInt n, GiantInt d);
    int32_t Limbs() const;
    giant::TMontgomeryProducts& Products();
    // x := x^d mod n, for x below n, by fixed windows over all of n's bits.
    void PowerSecret(uint64_t* x);
    // x := x^e mod n, for x below n and a public e > 0.
    void PowerPublic(uint64_t* x, GiantInt e);
    // x := x * y / R mod n: x * y for y in Montgomery form, x and the result in normal form.
    void MultiplyByForm(uint64_t* x, const uint64_t* y);

private:
    struct TNumbers;
    std::unique_ptr<TNumbers> F;
};

// The private key split by its primes (Chinese remainder theorem): two exponentiations with half-size
// moduli and exponents in place of one, about a third of the work.
class TRSAKeyHalves {
public:
    TRSAKeyHalves();
    ~TRSAKeyHalves();
    // Forgets the key: the next Prepare works it out again.
    void Reset();
    // Whether X^d mod n can be computed by halves with these numbers: p*q == n, p and q distinct, odd,
    // above 1 and passing a Fermat test, q invertible mod p, d above 0 and n taken by Modulus. Worked
    // out in constant time on the first call after a Reset, then answered from the cache.
    bool Prepare(TRSAPrivateModulus& Modulus, GiantInt n, GiantInt d, GiantInt p, GiantInt q);
    // y := x^d mod pq for x below n, limbs of n's width, after Prepare said yes. FaultHook, when set,
    // is called with the half mod p before it is combined (a test's way to fault it).
    void Power(const uint64_t* x, uint64_t* y, const TSecretHook& FaultHook);

private:
    enum class TState { Unknown, Usable, Unusable };
    TState FState = TState::Unknown;
    struct TNumbers;
    std::unique_ptr<TNumbers> F;
};

// The blinding pair (r^e, r^-1) mod n of one key. Drawing a pair costs an inversion mod n and an
// exponentiation by e, half as much again as the private operation it protects; so a pair serves
// several operations, squared after each (r, r^2, r^4, ...: still unknown and unpredictable to
// anyone who does not know r) and drawn afresh every RefreshUses operations and after each Reset.
// The pair is kept in Montgomery form of the modulus it was drawn for.
class TRSABlindingPair {
public:
    static constexpr int32_t RefreshUses = 32;
    TRSABlindingPair();
    ~TRSABlindingPair();
    void Reset();
    // x := x * r^e mod n with the current r, which OnFactor (when set) sees first; x below n, limbs.
    void Blind(uint64_t* x, GiantInt e, TRSAPrivateModulus& Modulus, const TSecretHook& OnFactor);
    // x := x * r^-1 mod n; the pair then moves on to r^2.
    void Unblind(uint64_t* x, TRSAPrivateModulus& Modulus);

private:
    void Draw(GiantInt e, TRSAPrivateModulus& Modulus);
    int32_t FUses = 0;  // operations served by the current pair; 0 when there is none
    struct TNumbers;
    std::unique_ptr<TNumbers> F;
};

}  // namespace kx
