#include "RC2Cryptography.h"

#include <algorithm>

namespace kx {

namespace {
// Below 40 bits the key is too weak to offer; 1024 is the largest size the key expansion knows.
constexpr uint32_t MinEffectiveBits = 40;
constexpr uint32_t MaxEffectiveBits = 1024;
}  // namespace

VCL_DEFINE_CLASS(TKX_RC2Cryptography) {
    using T = TKX_RC2Cryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_RC2Cryptography", &TKX_SymmCryptography::StaticClassInfo())
            .Creatable()
            .Cardinal("EffectiveBits", &T::GetEffectiveBits, &T::SetEffectiveBits, 128);
    return info;
}

void TKX_RC2Cryptography::DoExpandKey() {
    RC2KeySetup(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen), FEffectiveBits, FExtKey.data());
}

void TKX_RC2Cryptography::SetEffBits(uint32_t Value) {
    SetKeyParameter(FEffectiveBits, std::clamp(Value, MinEffectiveBits, MaxEffectiveBits));
}

}  // namespace kx
