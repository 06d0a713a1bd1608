// The Blowfish component: keys of 0 to 72 bytes; an empty key runs on the unkeyed initial table.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_BFCryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_BFCryptography)
    explicit TKX_BFCryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 0; }
    uint32_t GetKeyMaxByteLen() override { return 72; }
    uint32_t CalcExtKeyByteLen() override;

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void CBCEncryptBlocks(uint8_t* Data, uint32_t Count, uint8_t* Register) override;
    void DoExpandKey() override;
};

}  // namespace kx
