// SAFER on AVX-512, beside the byte-wise code of Safer.cpp: one 64-byte vector holds eight blocks,
// byte j of each block in lane j of its eight. A round mixes the subkeys into all lanes at once
// (XOR in lanes 0, 3, 4 and 7, addition in the others, as a blend), looks up both S-boxes by VBMI's
// two-table byte permutes (two of 128 entries each, chosen by the index's top bit) and keeps each
// lane's, and makes each pseudo-Hadamard layer of a shuffle to the partner byte and two additions.
#include "SaferVector.h"

#ifdef KX_SAFER_VECTOR
#include <immintrin.h>

#include "CPUFeatures.h"
#include "LoadStore.h"
#include "SaferTables.h"

#define KX_SAFER_VECTOR_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi")]]
#define KX_SAFER_VECTOR_PIECE [[gnu::target("avx512f,avx512bw,avx512vbmi"), gnu::always_inline]] inline

namespace kx {
namespace {

constexpr int kSubkeyBytes = 8;
constexpr __mmask64 kExpLanes = 0x9999999999999999;  // bytes 0, 3, 4 and 7 of each block
constexpr __mmask64 kOtherLanes = ~kExpLanes;

struct TTable {
    __m512i quarter[4];
};

KX_SAFER_VECTOR_PIECE TTable LoadTable(const std::array<uint8_t, 256>& table) {
    TTable t;
    for (int i = 0; i < 4; ++i) t.quarter[i] = _mm512_loadu_si512(table.data() + 64 * i);
    return t;
}

KX_SAFER_VECTOR_PIECE __m512i Lookup(const TTable& t, __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(t.quarter[0], index, t.quarter[1]);
    const __m512i high = _mm512_permutex2var_epi8(t.quarter[2], index, t.quarter[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// A subkey in every block.
KX_SAFER_VECTOR_PIECE __m512i Subkey(const uint8_t* k) {
    // Byte j of the subkey in bits 8j..8j+7: lane byte j of every block.
    return _mm512_set1_epi64(static_cast<long long>(LoadWord<TByteOrder::LittleEndian, uint64_t>(k)));
}

// Each block's bytes rearranged: byte j takes byte Sj of the same block.
template <int S0, int S1, int S2, int S3, int S4, int S5, int S6, int S7>
KX_SAFER_VECTOR_PIECE __m512i Permute(__m512i x) {
    const __m512i order = _mm512_set1_epi64(static_cast<long long>(
        uint64_t(S0) | uint64_t(S1) << 8 | uint64_t(S2) << 16 | uint64_t(S3) << 24 | uint64_t(S4) << 32 |
        uint64_t(S5) << 40 | uint64_t(S6) << 48 | uint64_t(S7) << 56));
    // vpshufb works within 128-bit lanes: the second block of each lane adds 8 to its indices.
    const __m512i secondBlock = _mm512_set_epi64(0x0808080808080808, 0, 0x0808080808080808, 0,
                                                 0x0808080808080808, 0, 0x0808080808080808, 0);
    return _mm512_shuffle_epi8(x, _mm512_add_epi8(order, secondBlock));
}

// The layer of pseudo-Hadamard pairs D bytes apart: x, the lower, becomes 2x + y and y becomes
// x + y; or, inverse, x becomes x - y and then y becomes y - x. Either way each byte first takes
// the sum or difference with its partner, and one of the two adds its own old value once more.
template <int D, bool Inverse>
KX_SAFER_VECTOR_PIECE __m512i Layer(__m512i x) {
    constexpr __mmask64 lower = D == 1 ? 0x5555555555555555 : D == 2 ? 0x3333333333333333 : 0x0F0F0F0F0F0F0F0F;
    const __m512i partner = Permute<0 ^ D, 1 ^ D, 2 ^ D, 3 ^ D, 4 ^ D, 5 ^ D, 6 ^ D, 7 ^ D>(x);
    const __m512i mixed = Inverse ? _mm512_sub_epi8(x, partner) : _mm512_add_epi8(x, partner);
    return _mm512_mask_add_epi8(mixed, Inverse ? ~lower : lower, mixed, x);
}

KX_SAFER_VECTOR_PIECE __m512i EncryptRound(__m512i x, const uint8_t* k, const TTable& exp, const TTable& log) {
    const __m512i k1 = Subkey(k), k2 = Subkey(k + kSubkeyBytes);
    const __m512i index = _mm512_mask_add_epi8(_mm512_xor_si512(x, k1), kOtherLanes, x, k1);
    const __m512i boxed = _mm512_mask_blend_epi8(kExpLanes, Lookup(log, index), Lookup(exp, index));
    x = _mm512_mask_add_epi8(_mm512_xor_si512(boxed, k2), kExpLanes, boxed, k2);
    x = Layer<4, false>(Layer<2, false>(Layer<1, false>(x)));
    return Permute<0, 4, 1, 5, 2, 6, 3, 7>(x);  // the shuffle that makes the layers one 8-point transform
}

KX_SAFER_VECTOR_PIECE __m512i DecryptRound(__m512i x, const uint8_t* k, const TTable& exp, const TTable& log) {
    const __m512i k1 = Subkey(k), k2 = Subkey(k + kSubkeyBytes);
    x = Permute<0, 2, 4, 6, 1, 3, 5, 7>(x);
    x = Layer<1, true>(Layer<2, true>(Layer<4, true>(x)));
    const __m512i index = _mm512_mask_sub_epi8(_mm512_xor_si512(x, k2), kExpLanes, x, k2);
    const __m512i boxed = _mm512_mask_blend_epi8(kExpLanes, Lookup(exp, index), Lookup(log, index));
    return _mm512_mask_sub_epi8(_mm512_xor_si512(boxed, k1), kOtherLanes, boxed, k1);
}

KX_SAFER_VECTOR_TARGET void EncryptGroups(const uint8_t* ExtKey, const uint8_t* In, uint8_t* Out, uint32_t GroupCount) {
    const TTable exp = LoadTable(SaferExp), log = LoadTable(SaferLog);
    const int rounds = detail::SaferRoundsOf(ExtKey);
    for (; GroupCount != 0; --GroupCount, In += 64, Out += 64) {
        const uint8_t* k = ExtKey + 1;
        __m512i x = _mm512_loadu_si512(In);
        for (int round = 0; round < rounds; ++round, k += 2 * kSubkeyBytes) x = EncryptRound(x, k, exp, log);
        const __m512i last = Subkey(k);
        _mm512_storeu_si512(Out, _mm512_mask_add_epi8(_mm512_xor_si512(x, last), kOtherLanes, x, last));
    }
}

KX_SAFER_VECTOR_TARGET void DecryptGroups(const uint8_t* ExtKey, const uint8_t* In, uint8_t* Out, uint32_t GroupCount) {
    const TTable exp = LoadTable(SaferExp), log = LoadTable(SaferLog);
    const int rounds = detail::SaferRoundsOf(ExtKey);
    for (; GroupCount != 0; --GroupCount, In += 64, Out += 64) {
        const uint8_t* k = ExtKey + 1 + 2 * kSubkeyBytes * rounds;  // the last subkey, K(2r+1)
        const __m512i last = Subkey(k);
        const __m512i in = _mm512_loadu_si512(In);
        __m512i x = _mm512_mask_sub_epi8(_mm512_xor_si512(in, last), kOtherLanes, in, last);
        for (int round = 0; round < rounds; ++round) {
            k -= 2 * kSubkeyBytes;
            x = DecryptRound(x, k, exp, log);
        }
        _mm512_storeu_si512(Out, x);
    }
}

constexpr TBlockGroups kGroups = {8, EncryptGroups, DecryptGroups};

}  // namespace

const TBlockGroups* detail::SaferGroups() { return CPUFeatures().avx512vbmi ? &kGroups : nullptr; }

}  // namespace kx

#endif
