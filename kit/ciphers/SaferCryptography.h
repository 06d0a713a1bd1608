// The SAFER component: 16-byte keys, the K-128 or the strengthened SK-128 key schedule, 6 to 13
// rounds.
#pragma once

#include "BlockCipherComponent.h"
#include "Safer.h"

namespace kx {

// The key schedule is the component's own: it reads NumRounds and UseSaferSK.
struct SaferCipher {
    static constexpr char ProductName[] = "Safer cryptography";
    static constexpr uint32_t MinKeyByteLen = 16, MaxKeyByteLen = 16;
    using ExtendedKey = SaferExtendedKey;
    static constexpr auto Encrypt = SaferBlockEncrypt;
    static constexpr auto Decrypt = SaferBlockDecrypt;
    static constexpr auto CBCEncrypt = SaferCBCEncrypt;
    static constexpr auto CBCDecrypt = SaferCBCDecrypt;
    static constexpr auto ECBEncrypt = SaferECBEncrypt;
    static constexpr auto ECBDecrypt = SaferECBDecrypt;
};

class TKX_SaferCryptography : public TBlockCipherAdapter<SaferCipher> {
public:
    VCL_DECLARE_CLASS(TKX_SaferCryptography)
    using TBlockCipherAdapter::TBlockCipherAdapter;

    int32_t GetNumRounds() const { return FNumRounds; }
    // Clamped to 6..13; a new value re-expands a key that is set.
    void SetNumRounds(int32_t Value);
    bool GetUseSaferSK() const { return FUseSaferSK; }
    // Only stored: the schedule follows with the next expansion (encryption, decryption, key or
    // round change).
    void SetUseSaferSK(bool Value) { FUseSaferSK = Value; }

protected:
    void DoExpandKey() override;

private:
    int32_t FNumRounds = 6;
    bool FUseSaferSK = true;
};

}  // namespace kx
