#include "IDEACryptography.h"

#include "IDEA.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_IDEACryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_IDEACryptography>("TKX_IDEACryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

TKX_IDEACryptography::TKX_IDEACryptography(TComponent* AOwner) : TKX_SymmCryptography(AOwner) {
    GetAbout()->SetProductName("IDEA cryptography");
}

uint32_t TKX_IDEACryptography::CalcExtKeyByteLen() { return sizeof(IdeaExtendedKey); }

void TKX_IDEACryptography::BlockEncrypt(void* Block) { IdeaBlockEncrypt(FExtKey.data(), Block); }

void TKX_IDEACryptography::BlockDecrypt(void* Block) { IdeaBlockDecrypt(FExtKey.data(), Block); }

void TKX_IDEACryptography::DoExpandKey() { IdeaKeySetup(FUserKey.data(), FExtKey.data()); }

}  // namespace kx
