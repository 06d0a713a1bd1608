/*
 * Registers the AES component's class and adds AES's own key-length check on top of the frame's.
 */
#include "AESCryptography.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_AESCryptography) {
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<TKX_AESCryptography>("TKX_AESCryptography", &TKX_SymmCryptography::StaticClassInfo())
            .Creatable();
    return info;
}

void TKX_AESCryptography::DoValidateKey(const void* Key, uint32_t KeyByteLen) {
    TKX_SymmCryptography::DoValidateKey(Key, KeyByteLen);
    // A 20-byte key lies between AESCipher's 16 and 32 byte limits yet is refused here, with the
    // length put into sAESInvalidKeyLen.
    if (!AESKeyLengthValid(static_cast<int32_t>(KeyByteLen))) Error(sAESInvalidKeyLen, {KeyByteLen});
}

}  // namespace kx
