// The RSA private-key operation: by the key's halves when its primes make them, checked against e,
// and blinded whenever the public exponent of the same modulus is known.
#include "RSACryptography.h"

namespace kx {

bool TKX_RSACryptography::CanBlind() const {
    return !iszero(FKeyE.get()) && compg(FKeyNPub.get(), FKeyNPriv.get()) == 0;
}

void TKX_RSACryptography::KeyNumbersChanged() {
    FKeyHalves.Reset();
    FBlindingPair.Reset();
    FPublicModulus.Reset();
    FPrivateModulus.Reset();
}

void TKX_RSACryptography::PrivatePower(GiantInt X) {
    GiantInt n = FKeyNPriv.get();
    const bool checkable = CanBlind();
    // (x * r^e)^d = x^d * r: the exponentiation by d only ever sees a base that r has made
    // independent of x, so its timing does not follow the input.
    if (checkable) FBlindingPair.Blind(X, FKeyE.get(), n, FPrivateModulus, FOnBlindingFactor);
    if (FKeyHalves.Prepare(n, FKeyD.get(), FPrimeP.get(), FPrimeQ.get()))
        HalvesPower(X, checkable);
    else
        FPrivateModulus.Power(X, FKeyD.get(), n);
    if (checkable) FBlindingPair.Unblind(X, n, FPrivateModulus);
}

void TKX_RSACryptography::HalvesPower(GiantInt X, bool Checkable) {
    GiantInt n = FKeyNPriv.get();
    TGiantTemps temps;
    GiantInt input = temps.Take(), check = temps.Take();
    gtog(X, input);
    FKeyHalves.Power(X, FPrimeP.get(), FPrimeQ.get(), FOnKeyHalf);
    if (!Checkable) return;
    // A fault in one half (a flipped bit, a glitch) gives a result that is right mod one prime and
    // wrong mod the other: its difference from the true result would reveal that prime. So a result
    // whose e-th power does not give the input back is never returned; the direct computation, which
    // has no halves to leak, takes its place and keeps the output the same as without the halves.
    gtog(X, check);
    FPrivateModulus.Power(check, FKeyE.get(), n);
    FPrivateModulus.Reduce(input, n);
    if (compg(check, input) == 0) return;
    gtog(input, X);
    FPrivateModulus.Power(X, FKeyD.get(), n);
}

}  // namespace kx
