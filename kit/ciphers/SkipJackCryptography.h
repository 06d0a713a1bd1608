// The Skipjack component: 10-byte keys.
#pragma once

#include "BlockCipherComponent.h"
#include "SkipJack.h"

namespace kx {

// The traits the block cipher component reads: ten-byte keys only, the ten 256-byte F-tables as
// extended key, and the Skipjack routines.
struct SkipJackCipher {
    static constexpr char ProductName[] = "SkipJack cryptography";
    static constexpr uint32_t MinKeyByteLen = 10, MaxKeyByteLen = 10;
    using ExtendedKey = SkipJackExtendedKey;
    // Unlike Safer's traits, the key schedule is given here: it fills the ten tables from the key
    // bytes.
    static constexpr auto KeySetup = SkipJackKeySetup;
    static constexpr auto Encrypt = SkipJackBlockEncrypt;
    static constexpr auto Decrypt = SkipJackBlockDecrypt;
    static constexpr auto CBCEncrypt = SkipJackCBCEncrypt;
};

class TKX_SkipJackCryptography : public TBlockCipherComponent<SkipJackCipher> {
public:
    VCL_DECLARE_CLASS(TKX_SkipJackCryptography)
    using TBlockCipherComponent::TBlockCipherComponent;
};

}  // namespace kx
