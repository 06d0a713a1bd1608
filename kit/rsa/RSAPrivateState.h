// Per-key state of the RSA private-key operation, worked out once per key instead of once per block:
// the key by halves (exponents mod p-1 and q-1, q^-1 mod p, the primes prepared as moduli) and the
// blinding pair. Both are dropped, and their numbers wiped, whenever a key number changes; neither
// ever changes a result.
#pragma once

#include <cstdint>
#include <functional>

#include "GiantHolders.h"
#include "GiantReciprocal.h"

namespace kx {

// The private key split by its primes (Chinese remainder theorem): two exponentiations with half-size
// moduli and exponents in place of one, about a third of the work.
class TRSAKeyHalves {
public:
    TRSAKeyHalves();
    // Forgets the key: the next Prepare works it out again.
    void Reset();
    // Whether X^d mod n can be computed by halves with these numbers: p*q == n, p and q distinct
    // primes, d above 0. Worked out on the first call after a Reset, then answered from the cache.
    bool Prepare(GiantInt n, GiantInt d, GiantInt p, GiantInt q);
    // X := X^d mod pq for any X >= 0, after Prepare said yes for these p and q. FaultHook, when set,
    // is called with the half mod p before it is combined (a test's way to fault it).
    void Power(GiantInt X, GiantInt p, GiantInt q, const std::function<void(GiantInt)>& FaultHook);

private:
    enum class TState { Unknown, Usable, Unusable };
    TState FState = TState::Unknown;
    UniqueGiantInt FExponentP, FExponentQ, FQInverse;
    // The primes' reciprocals and Montgomery constants, worked out by the first Power after Reset.
    giant::TPreparedModulus FModulusP, FModulusQ;
};

// The blinding pair (r^e, r^-1) mod n of one key. Drawing a pair costs an inversion mod n and an
// exponentiation by e, half as much again as the private operation it protects; so a pair serves
// several operations, squared after each (r, r^2, r^4, ...: still unknown and unpredictable to
// anyone who does not know r) and drawn afresh every RefreshUses operations and after each Reset.
// Modulus is n prepared (the caller's, kept with its key).
class TRSABlindingPair {
public:
    static constexpr int32_t RefreshUses = 32;
    TRSABlindingPair();
    void Reset();
    // X := X * r^e mod n with the current r, which OnFactor (when set) sees first.
    void Blind(GiantInt X, GiantInt e, GiantInt n, giant::TPreparedModulus& Modulus,
               const std::function<void(GiantInt)>& OnFactor);
    // X := X * r^-1 mod n; the pair then moves on to r^2.
    void Unblind(GiantInt X, GiantInt n, giant::TPreparedModulus& Modulus);

private:
    void Draw(GiantInt e, GiantInt n, giant::TPreparedModulus& Modulus);
    int32_t FUses = 0;  // operations served by the current pair; 0 when there is none
    UniqueGiantInt FFactor, FFactorToE, FInverse;
};

}  // namespace kx
