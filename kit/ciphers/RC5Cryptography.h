// The RC5 component: RC5-32 with keys of 0 to 256 bytes and 12 to 31 rounds.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_RC5Cryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_RC5Cryptography)
    explicit TKX_RC5Cryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 0; }
    uint32_t GetKeyMaxByteLen() override { return 256; }
    uint32_t CalcExtKeyByteLen() override;

    int32_t GetNumRounds() const { return FNumRounds; }
    // Clamped to 12..31; a new value re-expands a key that is set.
    void SetNumRounds(int32_t Value);

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void CBCEncryptBlocks(uint8_t* Data, uint32_t Count, uint8_t* Register) override;
    void DoExpandKey() override;

private:
    int32_t FNumRounds = 12;
};

}  // namespace kx
