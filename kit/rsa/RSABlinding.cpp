// The RSA private-key operation: by the key's halves when its primes make them, checked against e,
// and blinded whenever the public exponent of the same modulus is known.
#include <algorithm>
#include <array>

#include "ConstantTime.h"
#include "GiantSecret.h"
#include "RSACryptography.h"
#include "SecureRandom.h"

namespace kx {

namespace secret = giant::secret;

bool TKX_RSACryptography::CanBlind() const {
    return !iszero(FKeyE.get()) && compg(FKeyNPub.get(), FKeyNPriv.get()) == 0;
}

void TKX_RSACryptography::KeyNumbersChanged() {
    FKeyHalves.Reset();
    FBlindingPair.Reset();
    FSecretModulus.Reset();
    FPublicModulus.Reset();
    FPrivateModulus.Reset();
}

void TKX_RSACryptography::PrivatePower(GiantInt X, uint8_t* Out, uint32_t K) {
    GiantInt n = FKeyNPriv.get();
    if (!FSecretModulus.Prepare(n, FKeyD.get())) {
        // An even modulus belongs to no key; a modulus beyond 16384 bits to none in use.
        FPrivateModulus.Power(X, FKeyD.get(), n);
        gtopb(X, Out, static_cast<int32_t>(K), true);
        return;
    }
    const int32_t limbs = FSecretModulus.Limbs();
    std::array<uint64_t, secret::MaxLimbs> x{}, y{};
    secret::from_giant(X, x.data(), limbs);
    const bool checkable = CanBlind();
    // (x * r^e)^d = x^d * r: the exponentiation by d only ever sees a base that r has made
    // independent of x.
    if (checkable) FBlindingPair.Blind(x.data(), FKeyE.get(), FSecretModulus, FOnBlindingFactor);
    if (FKeyHalves.Prepare(FSecretModulus, n, FKeyD.get(), FPrimeP.get(), FPrimeQ.get())) {
        HalvesPower(x.data(), y.data(), checkable);
    } else {
        y = x;
        FSecretModulus.PowerSecret(y.data());
    }
    if (checkable) FBlindingPair.Unblind(y.data(), FSecretModulus);
    secret::to_bytes(y.data(), limbs, Out, static_cast<int32_t>(K));
    vcl::SecureWipe(x.data(), sizeof x);
    vcl::SecureWipe(y.data(), sizeof y);
}

void TKX_RSACryptography::HalvesPower(const uint64_t* X, uint64_t* Y, bool Checkable) {
    FKeyHalves.Power(X, Y, FOnKeyHalf);
    if (!Checkable) return;
    // A fault in one half (a flipped bit, a glitch) gives a result that is right mod one prime and
    // wrong mod the other: its difference from the true result would reveal that prime. So a result
    // whose e-th power does not give the input back is never returned; the direct computation, which
    // has no halves to leak, takes its place and keeps the output the same as without the halves.
    const int32_t limbs = FSecretModulus.Limbs();
    std::array<uint64_t, secret::MaxLimbs> check{};
    std::copy(Y, Y + limbs, check.begin());
    FSecretModulus.PowerPublic(check.data(), FKeyE.get());
    const bool right = ct::declassify(secret::equal(check.data(), X, limbs)) != 0;
    vcl::SecureWipe(check.data(), sizeof check);
    if (right) return;
    std::copy(X, X + limbs, Y);
    FSecretModulus.PowerSecret(Y);
}

}  // namespace kx
