#include "SaferCryptography.h"

#include <algorithm>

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

void TKX_SaferCryptography::DoExpandKey() {
    SaferKeySetup(FUserKey.data(), FExtKey.data(), FNumRounds, FUseSaferSK);
}

void TKX_SaferCryptography::SetNumRounds(int32_t Value) {
    SetKeyParameter(FNumRounds, std::clamp(Value, MinRounds, MaxRounds));
}

}  // namespace kx
