// The SAFER component: 16-byte keys, the K-128 or the strengthened SK-128 key schedule, 6 to 13
// rounds.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

class TKX_SaferCryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_SaferCryptography)
    explicit TKX_SaferCryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 16; }
    uint32_t GetKeyMaxByteLen() override { return 16; }
    uint32_t CalcExtKeyByteLen() override;

    int32_t GetNumRounds() const { return FNumRounds; }
    // Clamped to 6..13; a new value re-expands a key that is set.
    void SetNumRounds(int32_t Value);
    bool GetUseSaferSK() const { return FUseSaferSK; }
    // Only stored: the schedule follows with the next expansion (encryption, decryption, key or
    // round change).
    void SetUseSaferSK(bool Value) { FUseSaferSK = Value; }

protected:
    void BlockEncrypt(void* Block) override;
    void BlockDecrypt(void* Block) override;
    void DoExpandKey() override;

private:
    int32_t FNumRounds = 6;
    bool FUseSaferSK = true;
};

}  // namespace kx
