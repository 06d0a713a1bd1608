// The IDEA component: 16-byte keys.
#pragma once

#include "BlockCipherComponent.h"
#include "IDEA.h"

namespace kx {

// Traits the block cipher component reads: the product name, a fixed 16-byte key, the extended key
// type and the IDEA routines for single blocks and for CBC and ECB runs.
struct IDEACipher {
    static constexpr char ProductName[] = "IDEA cryptography";
    // Equal bounds: IDEA takes exactly 16 key bytes.
    static constexpr uint32_t MinKeyByteLen = 16, MaxKeyByteLen = 16;
    using ExtendedKey = IdeaExtendedKey;
    static constexpr auto KeySetup = IdeaKeySetup;
    static constexpr auto Encrypt = IdeaBlockEncrypt;
    static constexpr auto Decrypt = IdeaBlockDecrypt;
    static constexpr auto CBCEncrypt = IdeaCBCEncrypt;
    static constexpr auto CBCDecrypt = IdeaCBCDecrypt;
    static constexpr auto ECBEncrypt = IdeaECBEncrypt;
    static constexpr auto ECBDecrypt = IdeaECBDecrypt;
};

// Takes the base's constructors as they stand; the cipher itself comes from the IDEACipher traits.
class TKX_IDEACryptography : public TBlockCipherComponent<IDEACipher> {
public:
    VCL_DECLARE_CLASS(TKX_IDEACryptography)
    using TBlockCipherComponent::TBlockCipherComponent;
};

}  // namespace kx
