// A run of 64 characters is looked up in one two-table byte permute (the values of codes 0..127;
// codes from 128 up are caught by their top bit), checked for any value that is not data, and packed into 48 bytes by two multiply-adds (pairs of characters into 12 bits, pairs of
// those into 24) and one byte permute that takes the three bytes of each group, first byte first.
#include "Base64Vector.h"

#ifdef KX_BASE64_VECTOR
#include <immintrin.h>

#include "Base64Tables.h"
#include "CPUFeatures.h"

namespace kx::detail {
namespace {

#define KX_BASE64_VECTOR_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi")]]

// Output byte 3g + k is byte 2 - k of group g's 32-bit word.
constexpr uint64_t kGroupBytes = 0x0000FFFFFFFFFFFF;

KX_BASE64_VECTOR_TARGET __m512i PackIndex() {
    alignas(64) uint8_t index[64] = {};
    for (int g = 0; g < 16; ++g)
        for (int k = 0; k < 3; ++k) index[3 * g + k] = static_cast<uint8_t>(4 * g + 2 - k);
    return _mm512_load_si512(index);
}

}  // namespace

bool Base64VectorAvailable() { return CPUFeatures().avx512vbmi; }

KX_BASE64_VECTOR_TARGET size_t Base64DecodeVector(const uint8_t* Text, size_t RunCount, uint8_t* Out) {
    const __m512i valuesLow = _mm512_loadu_si512(Base64Values.data());
    const __m512i valuesHigh = _mm512_loadu_si512(Base64Values.data() + 64);
    const __m512i notData = _mm512_set1_epi8(static_cast<char>(0xC0));  // the markers
    const __m512i pairWeights = _mm512_set1_epi32(0x01400140);          // first character times 64
    const __m512i groupWeights = _mm512_set1_epi32(0x00011000);         // first pair times 4096
    const __m512i packIndex = PackIndex();
    size_t run = 0;
    for (; run != RunCount; ++run, Text += kBase64VectorChars, Out += 48) {
        const __m512i codes = _mm512_loadu_si512(Text);
        const __m512i values = _mm512_permutex2var_epi8(valuesLow, codes, valuesHigh);
        if ((_mm512_movepi8_mask(codes) | _mm512_test_epi8_mask(values, notData)) != 0) break;
        const __m512i groups = _mm512_madd_epi16(_mm512_maddubs_epi16(values, pairWeights), groupWeights);
        _mm512_mask_storeu_epi8(Out, kGroupBytes, _mm512_maskz_permutexvar_epi8(kGroupBytes, packIndex, groups));
    }
    return run;
}

}  // namespace kx::detail

#endif
