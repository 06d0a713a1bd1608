// The DES component: single DES (8-byte key), triple DES (24 bytes, EDE) and multiple DES, a chain
// of stages whose directions CipherMask chooses.
#pragma once

#include "KXSymmCryptography.h"

namespace kx {

inline constexpr char sDESInvalidKeyQuant[] = "Key length must be equal to %d * %d = %d bytes";
inline constexpr char sDESInvalidCipherMask[] = "Invalid multiple DES cipher sequence: '%s'";

class TKX_DESCryptography : public TKX_SymmCryptography {
public:
    VCL_DECLARE_CLASS(TKX_DESCryptography)
    explicit TKX_DESCryptography(TComponent* AOwner);

    uint32_t GetKeyMinByteLen() override { return 8; }
    uint32_t GetKeyMaxByteLen() override { return 256; }
    uint32_t CalcExtKeyByteLen() override { return (FUserKeyByteLen / 8) * 128; }

    // Bit i gives the direction of stage i+1: 1 encrypts, 0 decrypts. Read at every block.
    uint32_t GetCipherMask() const { return FCipherMask; }
    void SetCipherMask(uint32_t Value) { FCipherMask = Value; }
    // One letter per stage, "E" or "D"; a text with another letter shows an error box and
    // leaves the mask as it was.
    String GetCipherMaskText() const;
    void SetCipherMaskText(const String& Text);
    uint32_t GetCipherQuant() const { return FCipherQuant; }
    // Values above 32 become 32; the current key is left alone.
    void SetCipherQuant(uint32_t Value);
    const TNotifyEvent& GetOnChangeCipherQuant() const { return FOnChangeCipherQuant; }
    void SetOnChangeCipherQuant(const TNotifyEvent& Value) { FOnChangeCipherQuant = Value; }
    void DoValidateKey(const void* Key, uint32_t KeyByteLen) override;

protected:
    void BlockEncrypt(void* Block) override { CipherBlock(Block, true); }
    void BlockDecrypt(void* Block) override { CipherBlock(Block, false); }
    void CBCEncryptBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, uint8_t* Register) override;
    // The frame's loop, with the block step called directly rather than virtually once per block.
    void ECBBlocks(const uint8_t* In, uint8_t* Out, uint32_t Count, bool Encrypting) override;
    void DoExpandKey() override;

private:
    void CipherBlock(void* Block, bool Encrypt);

    uint32_t FCipherMask = 5;
    uint32_t FCipherQuant = 3;
    TNotifyEvent FOnChangeCipherQuant;
};

}  // namespace kx
