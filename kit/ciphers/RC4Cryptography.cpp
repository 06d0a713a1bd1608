#include "RC4Cryptography.h"

#include <algorithm>

namespace kx {

VCL_DEFINE_CLASS(TKX_RC4Cryptography) {
    using T = TKX_RC4Cryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_RC4Cryptography", &TKX_SymmCryptography::StaticClassInfo()).Creatable();
    return info;
}

void TKX_RC4Cryptography::SetCipherMode(TCipherMode) { TKX_SymmCryptography::SetCipherMode(cmECB); }

void TKX_RC4Cryptography::DoEncrypt(void* Data, uint32_t Size) {
    DoExpandKey();  // the key stream restarts with every message
    CipherChunks(WorkingBuffer(Data, Size, FEncryptedData.get()), Size, true);
}

void TKX_RC4Cryptography::DoDecrypt(void* Data, uint32_t Size) {
    DoExpandKey();
    CipherChunks(WorkingBuffer(Data, Size, FDecryptedData.get()), Size, false);
}

// The data goes through in block-sized chunks so that the block events see it piece by piece; the
// last chunk may be shorter, and its events carry its true length. With no handler to see the
// chunks, the key stream runs over the whole buffer at once, which gives the same bytes.
void TKX_RC4Cryptography::CipherChunks(uint8_t* Data, uint32_t Size, bool Encrypting) {
    const TCipherBlockEvent& before = Encrypting ? GetOnBeforeEncryptBlock() : GetOnBeforeDecryptBlock();
    const TCipherBlockEvent& after = Encrypting ? GetOnAfterEncryptBlock() : GetOnAfterDecryptBlock();
    if (!before && !after) {
        constexpr uint32_t MaxRun = 1u << 30;  // the primitive counts in int32_t
        for (uint32_t pos = 0; pos < Size; pos += MaxRun)
            RC4BlockCipher(FExtKey.data(), Data + pos, static_cast<int32_t>(std::min(MaxRun, Size - pos)));
        return;
    }
    for (uint32_t pos = 0; pos < Size;) {
        const uint32_t n = std::min(FBlockByteLen, Size - pos);
        FireBlock(before, Data, pos, n);
        RC4BlockCipher(FExtKey.data(), Data + pos, static_cast<int32_t>(n));
        FireBlock(after, Data, pos, n);
        pos += n;
    }
}

}  // namespace kx
