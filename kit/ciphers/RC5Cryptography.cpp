#include "RC5Cryptography.h"

#include <algorithm>

namespace kx {

namespace {
constexpr int32_t MinRounds = 12;  // fewer rounds than the published recommendation are not offered
}  // namespace

VCL_DEFINE_CLASS(TKX_RC5Cryptography) {
    using T = TKX_RC5Cryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_RC5Cryptography", &TKX_SymmCryptography::StaticClassInfo())
            .Creatable()
            .Integer("NumRounds", &T::GetNumRounds, &T::SetNumRounds, 12);
    return info;
}

void TKX_RC5Cryptography::DoExpandKey() {
    RC5KeySetup(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen), FNumRounds, FExtKey.data());
}

void TKX_RC5Cryptography::SetNumRounds(int32_t Value) {
    // For example, 5 becomes 12 and 40 becomes 31.
    SetKeyParameter(FNumRounds, std::clamp(Value, MinRounds, RC5MaxRounds));
}

}  // namespace kx
