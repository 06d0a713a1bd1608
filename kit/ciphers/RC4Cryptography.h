// The RC4 component: a stream cipher in the block frame. Every encryption and decryption runs the
// key stream from its start; the mode and the initialisation vector play no part.
#pragma once

#include "BlockCipherComponent.h"
#include "RC4.h"

namespace kx {

struct RC4Cipher {
    static constexpr char ProductName[] = "RC4 cryptography";
    static constexpr uint32_t MinKeyByteLen = 1, MaxKeyByteLen = 2147483647;
    using ExtendedKey = RC4ExtendedKey;
    static constexpr auto KeySetup = RC4KeySetup;
    // The frame's mode loop, the only caller of these, is replaced; should anyone call them, they
    // apply the next block (8 bytes, the frame's) of key stream, which both encrypts and decrypts.
    static void Encrypt(void* State, void* Block) { RC4BlockCipher(State, Block, 8); }
    static constexpr auto Decrypt = Encrypt;
};

class TKX_RC4Cryptography : public TBlockCipherComponent<RC4Cipher> {
public:
    VCL_DECLARE_CLASS(TKX_RC4Cryptography)
    using TBlockCipherComponent::TBlockCipherComponent;

    // The mode always stays cmECB.
    void SetCipherMode(TCipherMode Value) override;

protected:
    // Every operation starts the key stream from its beginning.
    void RestartKey() override { DoExpandKey(); }
    // The key stream runs on from piece to piece within one operation.
    TPiece DoPiece(uint8_t* Data, uint32_t Size, uint64_t Offset, bool Encrypting, TMemoryStream* Scratch) override;
    // With no block event to see the data, the key stream goes from the input straight into the result.
    void DoPieceTo(const uint8_t* In, uint8_t* Out, uint32_t Size, bool Encrypting) override;

private:
    // The key stream over Size bytes from In to Out (In itself, or a buffer apart from it), at once.
    void StreamRun(const uint8_t* In, uint8_t* Out, uint32_t Size);
};

}  // namespace kx
