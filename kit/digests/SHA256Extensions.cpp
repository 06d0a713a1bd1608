// SHA-256 compression on the x86 SHA extensions, beside the portable one in SHA2.cpp: the 64
// rounds two at a time by one instruction, with the message schedule computed by two more. The
// instructions want the eight words as ABEF and CDGH, so they are rearranged once per call.
#include "SHABlocks.h"

#ifdef KX_SHA_EXTENSIONS
#include <immintrin.h>

#include <utility>

#include "BlockDigest.h"

namespace kx {

using detail::kSHA256Rounds;

namespace {

// Rounds 4G..4G+3. msg[G % 4] holds the schedule words of this group, computed here from the four
// groups before it once the sixteen message words are used up.
template <int G>
KX_SHA_EXTENSIONS_TARGET inline void FourRounds(__m128i& abef, __m128i& cdgh, __m128i (&msg)[4]) {
    if constexpr (G >= 4) {
        const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(msg[G % 4], msg[(G + 1) % 4]),
                                          _mm_alignr_epi8(msg[(G + 3) % 4], msg[(G + 2) % 4], 4));
        msg[G % 4] = _mm_sha256msg2_epu32(sum, msg[(G + 3) % 4]);
    }
    const __m128i words = _mm_add_epi32(msg[G % 4], _mm_load_si128(reinterpret_cast<const __m128i*>(kSHA256Rounds + 4 * G)));
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(words, 0x0E));
}

template <int... G>
KX_SHA_EXTENSIONS_TARGET inline void SixtyFourRounds(__m128i& abef, __m128i& cdgh, __m128i (&msg)[4],
                                                     std::integer_sequence<int, G...>) {
    (FourRounds<G>(abef, cdgh, msg), ...);
}

}  // namespace

KX_SHA_EXTENSIONS_TARGET void detail::SHA256CompressExtensions(std::array<uint32_t, 8>& state, const uint8_t* blocks,
                                                               size_t blockCount) {
    const __m128i bigEndianWords = _mm_set_epi64x(0x0c0d0e0f08090a0b, 0x0405060700010203);
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data()));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data() + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1), efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blockCount != 0; --blockCount, blocks += detail::kDigestBlockSize) {
        const __m128i abefSaved = abef, cdghSaved = cdgh;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i)
            msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)),
                                      bigEndianWords);
        SixtyFourRounds(abef, cdgh, msg, std::make_integer_sequence<int, 16>{});
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B), dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data() + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace kx

#endif
