// The CAST-128 component: keys of 0 to 16 bytes, padded with zeros, always with 16 rounds.
#pragma once

#include "BlockCipherComponent.h"
#include "CAST.h"

namespace kx {

struct CASTCipher {
    static constexpr char ProductName[] = "CAST cryptography";
    static constexpr uint32_t MinKeyByteLen = 0, MaxKeyByteLen = 16;
    using ExtendedKey = CASTExtendedKey;
    static constexpr auto KeySetup = CASTKeySetup;
    static constexpr auto Encrypt = CASTBlockEncrypt;
    static constexpr auto Decrypt = CASTBlockDecrypt;
    static constexpr auto CBCEncrypt = CASTCBCEncrypt;
};

class TKX_CASTCryptography : public TBlockCipherComponent<CASTCipher> {
public:
    VCL_DECLARE_CLASS(TKX_CASTCryptography)
    using TBlockCipherComponent::TBlockCipherComponent;
};

}  // namespace kx
