// SHA-1 compression on the x86 SHA extensions, beside the portable one in SHA1.cpp: the same
// eighty steps, four at a time by one instruction, with the message schedule computed by two more.
#include "SHABlocks.h"

#ifdef KX_SHA_EXTENSIONS
#include <immintrin.h>

#include <utility>

#include "BlockDigest.h"
#include "CPUFeatures.h"

namespace kx {

namespace {

// Steps 4G..4G+3. msg[G % 4] holds the schedule words of this group (computed here from the four
// groups before it once the sixteen message words are used up); abcdBefore keeps the a..d that
// the previous group started from, whose "a" rotated by 30 is this group's e.
template <int G>
KX_SHA_EXTENSIONS_TARGET inline void FourSteps(__m128i& abcd, __m128i& abcdBefore, __m128i& e, __m128i (&msg)[4]) {
    if constexpr (G >= 4) {
        msg[G % 4] = _mm_sha1msg2_epu32(
            _mm_xor_si128(_mm_sha1msg1_epu32(msg[G % 4], msg[(G + 1) % 4]), msg[(G + 2) % 4]), msg[(G + 3) % 4]);
    }
    if constexpr (G == 0)
        e = _mm_add_epi32(e, msg[0]);
    else
        e = _mm_sha1nexte_epu32(abcdBefore, msg[G % 4]);
    abcdBefore = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e, G / 5);
}

template <int... G>
KX_SHA_EXTENSIONS_TARGET inline void EightySteps(__m128i& abcd, __m128i& abcdBefore, __m128i& e, __m128i (&msg)[4],
                        std::integer_sequence<int, G...>) {
    (FourSteps<G>(abcd, abcdBefore, e, msg), ...);
}

}  // namespace

bool detail::SHAExtensionsAvailable() {
    const TCPUFeatures& features = CPUFeatures();
    return features.ssse3 && features.sse41 && features.sha;
}

// The instructions want a..d in one register with "a" in the top lane, and e alone in the top lane
// of another.
KX_SHA_EXTENSIONS_TARGET void detail::SHA1CompressExtensions(std::array<uint32_t, 5>& state, const uint8_t* blocks,
                                                             size_t blockCount) {
    const __m128i bigEndianWords = _mm_set_epi64x(0x0001020304050607, 0x08090A0B0C0D0E0F);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data())), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; blockCount != 0; --blockCount, blocks += detail::kDigestBlockSize) {
        const __m128i abcdSaved = abcd, eSaved = e;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i)
            msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)),
                                      bigEndianWords);
        __m128i abcdBefore = abcd;
        EightySteps(abcd, abcdBefore, e, msg, std::make_integer_sequence<int, 20>{});
        abcd = _mm_add_epi32(abcd, abcdSaved);
        e = _mm_sha1nexte_epu32(abcdBefore, eSaved);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

}  // namespace kx

#endif
