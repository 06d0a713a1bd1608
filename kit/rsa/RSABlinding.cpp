// The RSA private-key operation, blinded whenever the public exponent of the same modulus is known.
#include "RSACryptography.h"

namespace kx {

bool TKX_RSACryptography::CanBlind() const {
    return !iszero(FKeyE.get()) && compg(FKeyNPub.get(), FKeyNPriv.get()) == 0;
}

void TKX_RSACryptography::PrivatePower(GiantInt X) {
    GiantInt n = FKeyNPriv.get();
    if (!CanBlind()) {
        powermodg(X, FKeyD.get(), n);
        return;
    }
    // (x * r^e)^d = x^d * r: the exponentiation by d only ever sees a base that a fresh random r
    // has made independent of x, so its timing does not follow the input.
    TGiantTemps temps;
    GiantInt r = temps.Take(), inverse = temps.Take();
    do {
        randg(r, bitlen(n), false, false);
        gtog(r, inverse);
    } while (iszero(r) || compg(r, n) >= 0 || !mod_inverse(n, inverse));
    if (FOnBlindingFactor) FOnBlindingFactor(r);
    powermodg(r, FKeyE.get(), n);
    mulg(r, X);
    modg(n, X);
    powermodg(X, FKeyD.get(), n);
    mulg(inverse, X);
    modg(n, X);
}

}  // namespace kx
