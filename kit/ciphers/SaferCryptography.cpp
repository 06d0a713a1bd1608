#include "SaferCryptography.h"

#include <algorithm>

#include "Safer.h"

namespace kx {

namespace {
// Six rounds is the published minimum for SAFER; the extended key has room for thirteen.
constexpr int32_t MinRounds = 6;
constexpr int32_t MaxRounds = 13;
}  // namespace

VCL_DEFINE_CLASS(TKX_SaferCryptography) {
    using T = TKX_SaferCryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_SaferCryptography", &TKX_SymmCryptography::StaticClassInfo())
            .Creatable()
            .Integer("NumRounds", &T::GetNumRounds, &T::SetNumRounds, 6)
            .Boolean("UseSaferSK", &T::GetUseSaferSK, &T::SetUseSaferSK, true);
    return info;
}

TKX_SaferCryptography::TKX_SaferCryptography(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
    GetAbout()->SetProductName("Safer cryptography");
}

uint32_t TKX_SaferCryptography::CalcExtKeyByteLen() { return sizeof(SaferExtendedKey); }

void TKX_SaferCryptography::BlockEncrypt(void* Block) { SaferBlockEncrypt(FExtKey.data(), Block); }

void TKX_SaferCryptography::BlockDecrypt(void* Block) { SaferBlockDecrypt(FExtKey.data(), Block); }

void TKX_SaferCryptography::DoExpandKey() {
    SaferKeySetup(FUserKey.data(), FExtKey.data(), FNumRounds, FUseSaferSK);
}

void TKX_SaferCryptography::SetNumRounds(int32_t Value) {
    SetKeyParameter(FNumRounds, std::clamp(Value, MinRounds, MaxRounds));
}

}  // namespace kx
