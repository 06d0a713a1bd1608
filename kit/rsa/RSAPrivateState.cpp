#include "RSAPrivateState.h"

#include "GiantReciprocal.h"
#include "SecureRandom.h"

namespace kx {

namespace {

// Miller-Rabin rounds that a prime of the key must pass before the key is split by it: a composite
// "prime" would make the halves disagree with the direct computation.
constexpr int32_t PrimeRounds = 8;

bool IsKeyPrime(GiantInt p) {
    TGiantTemps temps;
    GiantInt copy = temps.Take();
    gtog(p, copy);  // isprime works on its argument in place
    return isprime(copy, PrimeRounds);
}

// exponent := d mod (p-1), or p-1 when that is 0: with d > 0 both give x^d mod p for every x,
// also for x divisible by p, where an exponent 0 would give 1 in place of 0.
void HalfExponent(GiantInt d, GiantInt p, GiantInt exponent) {
    TGiantTemps temps;
    GiantInt pLess1 = temps.Take();
    gtog(p, pLess1);
    iaddg(-1, pLess1);
    gtog(d, exponent);
    modg(pLess1, exponent);
    if (iszero(exponent)) gtog(pLess1, exponent);
}

}  // namespace

TRSAKeyHalves::TRSAKeyHalves() : FExponentP(MakeGiantInt()), FExponentQ(MakeGiantInt()), FQInverse(MakeGiantInt()) {}

void TRSAKeyHalves::Reset() {
    FState = TState::Unknown;
    for (GiantInt g : {FExponentP.get(), FExponentQ.get(), FQInverse.get()}) vcl::SecureWipe(g, sizeof(TGiantInt));
    FModulusP.Reset();
    FModulusQ.Reset();
}

bool TRSAKeyHalves::Prepare(GiantInt n, GiantInt d, GiantInt p, GiantInt q) {
    if (FState != TState::Unknown) return FState == TState::Usable;
    FState = TState::Unusable;
    // Primes left over from another key, or no primes at all, leave the direct computation.
    if (signg(d) <= 0 || signg(p) <= 0 || signg(q) <= 0 || isone(p) || isone(q) || compg(p, q) == 0) return false;
    TGiantTemps temps;
    GiantInt product = temps.Take();
    gtog(p, product);
    mulg(q, product);
    if (compg(product, n) != 0) return false;
    const bool primes = IsKeyPrime(p) && IsKeyPrime(q);
    giant::forget_divisor();  // the primality test's exponentiations left a prime cached
    if (!primes) return false;
    HalfExponent(d, p, FExponentP.get());
    HalfExponent(d, q, FExponentQ.get());
    gtog(q, FQInverse.get());
    modg(p, FQInverse.get());
    if (!invmodg(p, FQInverse.get())) return false;  // distinct primes always have one
    FState = TState::Usable;
    return true;
}

void TRSAKeyHalves::Power(GiantInt X, GiantInt p, GiantInt q, const std::function<void(GiantInt)>& FaultHook) {
    // The primes stay in their own prepared moduli, never in the thread's divisor cache.
    TGiantTemps temps;
    GiantInt half = temps.Take(), low = temps.Take();
    gtog(X, half);
    // x^d mod p into half and x^d mod q into X, side by side where the processor can.
    giant::TPreparedModulus::PowerPair(FModulusP, half, FExponentP.get(), p, FModulusQ, X, FExponentQ.get(), q);
    if (FaultHook) FaultHook(half);
    // Garner's recombination: x^d = m_q + q * ((m_p - m_q) * q^-1 mod p), which lies below pq.
    gtog(X, low);
    FModulusP.Reduce(low, p);
    if (compg(half, low) < 0) addg(p, half);
    subg(low, half);
    FModulusP.Multiply(half, FQInverse.get(), p);
    mulg(q, half);
    addg(half, X);
}

TRSABlindingPair::TRSABlindingPair() : FFactor(MakeGiantInt()), FFactorToE(MakeGiantInt()), FInverse(MakeGiantInt()) {}

void TRSABlindingPair::Reset() {
    FUses = 0;
    for (GiantInt g : {FFactor.get(), FFactorToE.get(), FInverse.get()}) vcl::SecureWipe(g, sizeof(TGiantInt));
}

void TRSABlindingPair::Draw(GiantInt e, GiantInt n, giant::TPreparedModulus& Modulus) {
    GiantInt r = FFactor.get(), inverse = FInverse.get();
    do {
        randg(r, bitlen(n), false, false);
        gtog(r, inverse);
    } while (iszero(r) || compg(r, n) >= 0 || !mod_inverse(n, inverse));
    gtog(r, FFactorToE.get());
    Modulus.Power(FFactorToE.get(), e, n);
}

void TRSABlindingPair::Blind(GiantInt X, GiantInt e, GiantInt n, giant::TPreparedModulus& Modulus,
                             const std::function<void(GiantInt)>& OnFactor) {
    if (FUses == 0 || FUses >= RefreshUses) {
        Draw(e, n, Modulus);
        FUses = 0;
    }
    if (OnFactor) OnFactor(FFactor.get());
    Modulus.Multiply(X, FFactorToE.get(), n);
}

void TRSABlindingPair::Unblind(GiantInt X, GiantInt n, giant::TPreparedModulus& Modulus) {
    Modulus.Multiply(X, FInverse.get(), n);
    ++FUses;
    // (r^2)^e = (r^e)^2 and (r^2)^-1 = (r^-1)^2: the next pair costs three squarings.
    for (GiantInt g : {FFactor.get(), FFactorToE.get(), FInverse.get()}) Modulus.Multiply(g, g, n);
}

}  // namespace kx
