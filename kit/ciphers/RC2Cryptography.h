// The RC2 component: keys of 1 to 128 bytes and a selectable effective key size.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_RC2Cryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_RC2Cryptography)
    explicit TKX_RC2Cryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 1; }
    uint32_t GetKeyMaxByteLen() override { return 128; }
    uint32_t CalcExtKeyByteLen() override;

    uint32_t GetEffectiveBits() const { return FEffectiveBits; }
    void SetEffectiveBits(uint32_t Value) { SetEffBits(Value); }
    // Values below 40 become 40 and values above 1024 become 1024; a new value re-expands a key
    // that is set.
    void SetEffBits(uint32_t Value);

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void DoExpandKey() override;

private:
    uint32_t FEffectiveBits = 128;
};

}  // namespace kx
