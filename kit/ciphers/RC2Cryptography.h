// The RC2 component: keys of 1 to 128 bytes and a selectable effective key size.
#pragma once

#include "BlockCipherComponent.h"
#include "RC2.h"

namespace kx {

// The key schedule is the component's own: it reads EffectiveBits.
struct RC2Cipher {
    static constexpr char ProductName[] = "RC2 cryptography";
    static constexpr uint32_t MinKeyByteLen = 1, MaxKeyByteLen = 128;
    using ExtendedKey = RC2ExtendedKey;
    static constexpr auto Encrypt = RC2BlockEncrypt;
    static constexpr auto Decrypt = RC2BlockDecrypt;
    static constexpr auto CBCEncrypt = RC2CBCEncrypt;
};

class TKX_RC2Cryptography : public TBlockCipherAdapter<RC2Cipher> {
public:
    VCL_DECLARE_CLASS(TKX_RC2Cryptography)
    using TBlockCipherAdapter::TBlockCipherAdapter;

    uint32_t GetEffectiveBits() const { return FEffectiveBits; }
    void SetEffectiveBits(uint32_t Value) { SetEffBits(Value); }
    // Values below 40 become 40 and values above 1024 become 1024; a new value re-expands a key
    // that is set.
    void SetEffBits(uint32_t Value);

protected:
    void DoExpandKey() override;

private:
    uint32_t FEffectiveBits = 128;
};

}  // namespace kx
