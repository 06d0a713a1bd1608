// The IDEA component: 16-byte keys.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_IDEACryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_IDEACryptography)
    explicit TKX_IDEACryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 16; }
    uint32_t GetKeyMaxByteLen() override { return 16; }
    uint32_t CalcExtKeyByteLen() override;

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void DoExpandKey() override;
};

}  // namespace kx
