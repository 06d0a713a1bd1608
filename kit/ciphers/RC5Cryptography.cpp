#include "RC5Cryptography.h"

#include <algorithm>

#include "RC5.h"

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

TKX_RC5Cryptography::TKX_RC5Cryptography(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
    GetAbout()->SetProductName("RC5 cryptography");
}

uint32_t TKX_RC5Cryptography::CalcExtKeyByteLen() { return sizeof(RC5ExtendedKey); }

void TKX_RC5Cryptography::BlockEncrypt(void* Block) { RC5BlockEncrypt(FExtKey.data(), Block); }

void TKX_RC5Cryptography::BlockDecrypt(void* Block) { RC5BlockDecrypt(FExtKey.data(), Block); }

void TKX_RC5Cryptography::CBCEncryptBlocks(uint8_t* Data, uint32_t Count, uint8_t* Register) {
    RC5CBCEncrypt(FExtKey.data(), Data, Count, Register);
}

void TKX_RC5Cryptography::DoExpandKey() {
    RC5KeySetup(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen), FNumRounds, FExtKey.data());
}

void TKX_RC5Cryptography::SetNumRounds(int32_t Value) {
    SetKeyParameter(FNumRounds, std::clamp(Value, MinRounds, RC5MaxRounds));
}

}  // namespace kx
