#include "CASTCryptography.h"

#include "CAST.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_CASTCryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_CASTCryptography>("TKX_CASTCryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

TKX_CASTCryptography::TKX_CASTCryptography(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
    GetAbout()->SetProductName("CAST cryptography");
}

uint32_t TKX_CASTCryptography::CalcExtKeyByteLen() { return sizeof(CASTExtendedKey); }

void TKX_CASTCryptography::BlockEncrypt(void* Block) { CASTBlockEncrypt(FExtKey.data(), Block); }

void TKX_CASTCryptography::BlockDecrypt(void* Block) { CASTBlockDecrypt(FExtKey.data(), Block); }

void TKX_CASTCryptography::CBCEncryptBlocks(uint8_t* Data, uint32_t Count, uint8_t* Register) {
    CASTCBCEncrypt(FExtKey.data(), Data, Count, Register);
}

void TKX_CASTCryptography::DoExpandKey() {
    CASTKeySetup(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen), FExtKey.data());
}

}  // namespace kx
