// The AES path on the processor's AES instructions, one block per register, beside the portable one
// in AESPortable.cpp and the wider one in AESVectorInstructions.cpp. One instruction is a whole
// round; independent blocks run eight at a time through the loops of AESLanes.h. CBC encryption
// chains every block on the one before and runs one at a time, as it must; the wider path takes it
// from here too, since wider registers cannot shorten a chain.
#include "AESPaths.h"

#if defined(__x86_64__) || defined(__i386__)
#include "CPUFeatures.h"

#define KX_AES_LANES_TARGET [[gnu::target("aes,sse2")]]
#include "AESLanes.h"

namespace kx {
namespace {

// The chain is the whole cost here, so nothing but the rounds stays on it: the last round ends by
// adding its key, and adding the next plaintext block and the first round key to that key instead
// gives the next block's first-round input straight from the same rounds, beside the ciphertext.
template <int Rounds>
KX_AES_LANES_TARGET void RunCBCEncrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count,
                                       uint8_t* vector) {
    if (count == 0) return;
    const TRoundKeys<TBlockLane, Rounds> keys(key.Encrypt);
    const __m128i first = keys.k[0], last = keys.k[Rounds];
    __m128i state = _mm_xor_si128(LoadBlock(vector), _mm_xor_si128(LoadBlock(in), first)), cipher;
    for (;; in += AESBlockByteLen, out += AESBlockByteLen) {
#pragma GCC unroll 14
        for (int i = 1; i < Rounds; ++i) state = _mm_aesenc_si128(state, keys.k[i]);
        cipher = _mm_aesenclast_si128(state, last);
        StoreBlock(out, cipher);
        if (--count == 0) break;
        state = _mm_aesenclast_si128(state, _mm_xor_si128(last, _mm_xor_si128(LoadBlock(in + AESBlockByteLen), first)));
    }
    StoreBlock(vector, cipher);
}

void CBCEncrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
    ByRounds(key, [&](auto rounds) { RunCBCEncrypt<rounds.value>(key, in, out, count, vector); });
}

}  // namespace

const detail::TAESPath* detail::AESInstructionPath() {
    using Calls = TLaneCalls<TBlockLane>;
    static constexpr TAESPath path{Calls::Encrypt, Calls::Decrypt, CBCEncrypt, Calls::CBCDecrypt};
    return CPUFeatures().aes ? &path : nullptr;
}

}  // namespace kx

#else

const kx::detail::TAESPath* kx::detail::AESInstructionPath() { return nullptr; }

#endif
