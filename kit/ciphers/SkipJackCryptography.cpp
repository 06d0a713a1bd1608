#include "SkipJackCryptography.h"

#include "SkipJack.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_SkipJackCryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_SkipJackCryptography>("TKX_SkipJackCryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

TKX_SkipJackCryptography::TKX_SkipJackCryptography(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
    GetAbout()->SetProductName("SkipJack cryptography");
}

uint32_t TKX_SkipJackCryptography::CalcExtKeyByteLen() { return sizeof(SkipJackExtendedKey); }

void TKX_SkipJackCryptography::BlockEncrypt(void* Block) { SkipJackBlockEncrypt(FExtKey.data(), Block); }

void TKX_SkipJackCryptography::BlockDecrypt(void* Block) { SkipJackBlockDecrypt(FExtKey.data(), Block); }

void TKX_SkipJackCryptography::DoExpandKey() { SkipJackKeySetup(FUserKey.data(), FExtKey.data()); }

}  // namespace kx
