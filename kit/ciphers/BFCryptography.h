// The Blowfish component: keys of 0 to 72 bytes; an empty key runs on the unkeyed initial table.
#pragma once

#include "BlockCipherComponent.h"
#include "Blowfish.h"

namespace kx {

struct BFCipher {
    static constexpr char ProductName[] = "Blowfish cryptography";
    static constexpr uint32_t MinKeyByteLen = 0, MaxKeyByteLen = BFMaxKeyByteLen;
    using ExtendedKey = BFExtendedKey;
    static constexpr auto KeySetup = BFKeySetup;
    static constexpr auto Encrypt = BFBlockEncrypt;
    static constexpr auto Decrypt = BFBlockDecrypt;
    static constexpr auto CBCEncrypt = BFCBCEncrypt;
};

class TKX_BFCryptography : public TBlockCipherComponent<BFCipher> {
public:
    VCL_DECLARE_CLASS(TKX_BFCryptography)
    using TBlockCipherComponent::TBlockCipherComponent;
};

}  // namespace kx
