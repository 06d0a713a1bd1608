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

void TKX_RC4Cryptography::StreamRun(const uint8_t* In, uint8_t* Out, uint32_t Size) {
    constexpr uint32_t MaxRun = 1u << 30;  // the primitive counts in int32_t
    for (uint32_t pos = 0; pos < Size; pos += MaxRun)
        RC4BlockCipher(FExtKey.data(), In + pos, Out + pos, static_cast<int32_t>(std::min(MaxRun, Size - pos)));
}

// The data goes through in block-sized chunks so that the block events see it piece by piece; the
// last chunk may be shorter, and its events carry its true length. With no handler to see the
// chunks, the key stream runs over the whole buffer at once, which gives the same bytes.
TKX_Cryptography::TPiece TKX_RC4Cryptography::DoPiece(uint8_t* Data, uint32_t Size, uint64_t Offset,
                                                      bool Encrypting, TMemoryStream*) {
    if (!BlocksWatched(Encrypting)) {
        StreamRun(Data, Data, Size);
        return {Data, Size};
    }
    const TCipherBlockEvent& before = Encrypting ? GetOnBeforeEncryptBlock() : GetOnBeforeDecryptBlock();
    const TCipherBlockEvent& after = Encrypting ? GetOnAfterEncryptBlock() : GetOnAfterDecryptBlock();
    for (uint32_t pos = 0; pos < Size;) {
        const uint32_t n = std::min(FBlockByteLen, Size - pos);
        FireBlock(before, Data, pos, n, Offset);
        RC4BlockCipher(FExtKey.data(), Data + pos, static_cast<int32_t>(n));
        FireBlock(after, Data, pos, n, Offset);
        pos += n;
    }
    return {Data, Size};
}

void TKX_RC4Cryptography::DoPieceTo(const uint8_t* In, uint8_t* Out, uint32_t Size, bool Encrypting) {
    if (BlocksWatched(Encrypting))
        TKX_SymmCryptography::DoPieceTo(In, Out, Size, Encrypting);
    else
        StreamRun(In, Out, Size);
}

}  // namespace kx
