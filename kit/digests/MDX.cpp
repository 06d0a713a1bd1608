/*
 * Routes a TMDXVersion to the MD2, MD4 or MD5 functions, both for one-shot digests and for
 * incremental contexts.
 */
#include "MDX.h"

namespace kx {

void ExtractDigestMDX(const void* Data, uint32_t Count, TMDXVersion Version, std::array<uint8_t, 16>& Digest) {
    switch (Version) {
        case dgMD2: Digest = ExtractDigestMD2(Data, Count); break;
        case dgMD4: Digest = ExtractDigestMD4(Data, Count); break;
        case dgMD5: Digest = ExtractDigestMD5(Data, Count); break;
    }
}

std::array<uint8_t, 16> ExtractDigestMDX(const void* Data, uint32_t Count, TMDXVersion Version) {
    std::array<uint8_t, 16> digest{};
    // Reuses the reference overload, so both forms share one switch; the zeroed array is what an
    // unmatched version leaves behind.
    ExtractDigestMDX(Data, Count, Version, digest);
    return digest;
}

std::unique_ptr<TDigestContext> NewDigestContextMDX(TMDXVersion Version) {
    return Version == dgMD2 ? NewDigestContextMD2() : Version == dgMD4 ? NewDigestContextMD4() : NewDigestContextMD5();
}

}  // namespace kx
