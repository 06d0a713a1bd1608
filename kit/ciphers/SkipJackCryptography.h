// The Skipjack component: 10-byte keys.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_SkipJackCryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_SkipJackCryptography)
    explicit TKX_SkipJackCryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 10; }
    uint32_t GetKeyMaxByteLen() override { return 10; }
    uint32_t CalcExtKeyByteLen() override;

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void DoExpandKey() override;
};

}  // namespace kx
