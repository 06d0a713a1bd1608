// The RC4 component: a stream cipher in the block frame. Every encryption and decryption runs the
// key stream from its start; the mode and the initialisation vector play no part.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_RC4Cryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_RC4Cryptography)
    explicit TKX_RC4Cryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 1; }
    uint32_t GetKeyMaxByteLen() override { return 2147483647; }
    uint32_t CalcExtKeyByteLen() override;
    // The frame's mode loop, the only caller of these, is replaced; should anyone call them, they
    // apply the next block of key stream, which both encrypts and decrypts.
    // The mode always stays cmECB.
    void SetCipherMode(TCipherMode Value) override;

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void DoEncrypt(void* Data, uint32_t Size) override;
    void DoDecrypt(void* Data, uint32_t Size) override;
    void DoExpandKey() override;

private:
    void CipherChunks(uint8_t* Data, uint32_t Size, bool Encrypting);
};

}  // namespace kx
