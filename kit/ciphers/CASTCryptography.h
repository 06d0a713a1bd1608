// The CAST-128 component: keys of 0 to 16 bytes, padded with zeros, always with 16 rounds.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_CASTCryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_CASTCryptography)
    explicit TKX_CASTCryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 0; }
    uint32_t GetKeyMaxByteLen() override { return 16; }
    uint32_t CalcExtKeyByteLen() override;

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void CBCEncryptBlocks(uint8_t* Data, uint32_t Count, uint8_t* Register) override;
    void DoExpandKey() override;
};

}  // namespace kx
