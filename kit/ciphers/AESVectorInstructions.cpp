// The AES path on VAES: the AES round instructions on 512-bit registers, four blocks side by side
// in each, so one instruction does the work of four. On the processors measured so far the 512-bit
// form keeps the rate of the 128-bit one, four times the blocks per cycle, where the 256-bit form
// gave only twice. Independent blocks run through the loops of AESLanes.h, 32 at a time; CBC
// encryption, a chain of single blocks, is the 128-bit path's.
#include "AESPaths.h"

#if defined(__x86_64__) || defined(__i386__)
#include "CPUFeatures.h"

#define KX_AES_LANES_TARGET [[gnu::target("aes,vaes,avx512f")]]
#include "AESLanes.h"

namespace kx {
namespace {

// The masked forms with every lane set compile to the plain instructions; the plain intrinsics
// start from an undefined register, which the compiler warns of.
struct TVectorLane {
    using T = __m512i;
    static constexpr size_t Blocks = 4;
    KX_AES_LANES_TARGET static T Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    KX_AES_LANES_TARGET static void Store(uint8_t* p, T v) { _mm512_storeu_si512(p, v); }
    KX_AES_LANES_TARGET static T Broadcast(const uint8_t* block) { return Spread(LoadBlock(block)); }
    KX_AES_LANES_TARGET static T Xor(T a, T b) { return _mm512_xor_si512(a, b); }
    KX_AES_LANES_TARGET static T Encrypt(T v, T key) { return _mm512_aesenc_epi128(v, key); }
    KX_AES_LANES_TARGET static T EncryptLast(T v, T key) { return _mm512_aesenclast_epi128(v, key); }
    KX_AES_LANES_TARGET static T Decrypt(T v, T key) { return _mm512_aesdec_epi128(v, key); }
    KX_AES_LANES_TARGET static T DecryptLast(T v, T key) { return _mm512_aesdeclast_epi128(v, key); }
    // Previous, then v's first three blocks: v shifted up by one block, Previous's copy in the
    // top block of the spread register shifted in below.
    KX_AES_LANES_TARGET static T ShiftIn(__m128i previous, T v) {
        return _mm512_maskz_alignr_epi64(0xFF, v, Spread(previous), 6);
    }
    KX_AES_LANES_TARGET static __m128i LastBlock(T v) { return _mm512_maskz_extracti32x4_epi32(0xF, v, 3); }
    // The block in all four places.
    KX_AES_LANES_TARGET static T Spread(__m128i block) { return _mm512_maskz_broadcast_i32x4(0xFFFF, block); }
};

}  // namespace

const detail::TAESPath* detail::AESVectorPath() {
    const TAESPath* blocks = AESInstructionPath();
    if (blocks == nullptr || !CPUFeatures().vaes) return nullptr;
    using Calls = TLaneCalls<TVectorLane>;
    static const TAESPath path{Calls::Encrypt, Calls::Decrypt, blocks->CBCEncrypt, Calls::CBCDecrypt};
    return &path;
}

}  // namespace kx

#else

const kx::detail::TAESPath* kx::detail::AESVectorPath() { return nullptr; }

#endif
