// The AES component: keys of 16, 24 or 32 bytes (AES-128, AES-192, AES-256, chosen by the key's
// length), 16-byte blocks. The modes are the frame's at a 16-byte block: ECB and CBC leave a
// trailing partial block as it is, CFB is CFB128 and OFB is OFB of SP 800-38A, and a trailing
// partial block in those two takes the first bytes of the encrypted register.
#pragma once

#include "AES.h"
#include "BlockCipherComponent.h"

namespace kx {

inline constexpr char sAESInvalidKeyLen[] = "Key length must be 16, 24 or 32 bytes, not %d bytes";

struct AESCipher {
    static constexpr char ProductName[] = "AES cryptography";
    static constexpr uint32_t MinKeyByteLen = 16, MaxKeyByteLen = 32;
    static constexpr uint32_t BlockByteLen = AESBlockByteLen;
    using ExtendedKey = AESExtendedKey;
    static constexpr auto KeySetup = AESKeySetup;
    static constexpr auto Encrypt = AESBlockEncrypt;
    static constexpr auto Decrypt = AESBlockDecrypt;
    static void ECBEncrypt(const void* ExtKey, const uint8_t* In, uint8_t* Out, uint32_t Count) {
        AESECBEncrypt(ExtKey, In, Out, Count);
    }
    static void ECBDecrypt(const void* ExtKey, const uint8_t* In, uint8_t* Out, uint32_t Count) {
        AESECBDecrypt(ExtKey, In, Out, Count);
    }
    static constexpr auto CBCEncrypt = AESCBCEncrypt;
    static constexpr auto CBCDecrypt = AESCBCDecrypt;
};

class TKX_AESCryptography : public TBlockCipherComponent<AESCipher> {
public:
    VCL_DECLARE_CLASS(TKX_AESCryptography)
    using TBlockCipherComponent::TBlockCipherComponent;

    // The frame's length limits first, then the three lengths AES has.
    void DoValidateKey(const void* Key, uint32_t KeyByteLen) override;
};

}  // namespace kx
