#include "BFCryptography.h"

#include "Blowfish.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_BFCryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_BFCryptography>("TKX_BFCryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

TKX_BFCryptography::TKX_BFCryptography(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
    GetAbout()->SetProductName("Blowfish cryptography");
}

uint32_t TKX_BFCryptography::CalcExtKeyByteLen() { return sizeof(BFExtendedKey); }

void TKX_BFCryptography::BlockEncrypt(void* Block) { BFBlockEncrypt(FExtKey.data(), Block); }

void TKX_BFCryptography::BlockDecrypt(void* Block) { BFBlockDecrypt(FExtKey.data(), Block); }

void TKX_BFCryptography::CBCEncryptBlocks(uint8_t* Data, uint32_t Count, uint8_t* Register) {
    BFCBCEncrypt(FExtKey.data(), Data, Count, Register);
}

void TKX_BFCryptography::DoExpandKey() {
    BFKeySetup(FUserKey.data(), static_cast<int32_t>(FUserKeyByteLen), FExtKey.data());
}

}  // namespace kx
