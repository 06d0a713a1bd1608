// The RC5 component: RC5-32 with keys of 0 to 256 bytes and 12 to 31 rounds.
#pragma once

#include "BlockCipherComponent.h"
#include "RC5.h"

namespace kx {

// The key schedule is the component's own: it reads NumRounds.
struct RC5Cipher {
    static constexpr char ProductName[] = "RC5 cryptography";
    static constexpr uint32_t MinKeyByteLen = 0, MaxKeyByteLen = RC5MaxKeyByteLen;
    using ExtendedKey = RC5ExtendedKey;
    static constexpr auto Encrypt = RC5BlockEncrypt;
    static constexpr auto Decrypt = RC5BlockDecrypt;
    static constexpr auto CBCEncrypt = RC5CBCEncrypt;
    static constexpr auto ECBEncrypt = RC5ECBEncrypt;
    static constexpr auto ECBDecrypt = RC5ECBDecrypt;
};

class TKX_RC5Cryptography : public TBlockCipherAdapter<RC5Cipher> {
public:
    VCL_DECLARE_CLASS(TKX_RC5Cryptography)
    using TBlockCipherAdapter::TBlockCipherAdapter;

    int32_t GetNumRounds() const { return FNumRounds; }
    // Clamped to 12..31; a new value re-expands a key that is set.
    void SetNumRounds(int32_t Value);

protected:
    void DoExpandKey() override;

private:
    int32_t FNumRounds = 12;
};

}  // namespace kx
