// IDEA on AVX-512 (F and BW), beside the word-wise code of IDEA.cpp. A group is 64 blocks in two
// halves of 32; each half holds word Xi of its 32 blocks in the 16-bit lanes of register i, so a
// round is the block routine's own operations, one instruction per step over 32 blocks. Two
// halves at once keep the multiplier busy through the chain of three products each round waits on.
#include "IDEAVector.h"

#ifdef KX_IDEA_VECTOR
#include <immintrin.h>

#include "CPUFeatures.h"
#include "LoadStore.h"

#define KX_IDEA_VECTOR_TARGET [[gnu::target("avx512f,avx512bw")]]
#define KX_IDEA_VECTOR_PIECE [[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline

namespace kx {
namespace {

constexpr int kHalves = 2;          // sets of 32 blocks in flight
constexpr int kHalfByteLen = 256;   // 32 blocks
constexpr int kSubkeyCount = 52;

// The four words of 32 blocks, word i of block b in lane b of x[i].
struct TWords {
    __m512i x[4];
};

// A permutation of 32 lanes taken from the 64 of two registers: lane l takes lane Index(l).
template <class Index>
KX_IDEA_VECTOR_PIECE __m512i Lanes(Index index) {
    alignas(64) uint16_t order[32];
    for (int l = 0; l < 32; ++l) order[l] = static_cast<uint16_t>(index(l));
    return _mm512_load_si512(order);
}

// The low halves of two registers side by side (lanes 0-15 of each), and their high halves.
KX_IDEA_VECTOR_PIECE __m512i FirstHalves() {
    return Lanes([](int l) { return l < 16 ? l : 16 + l; });
}
KX_IDEA_VECTOR_PIECE __m512i SecondHalves() {
    return Lanes([](int l) { return l < 16 ? 16 + l : 32 + l; });
}

// The block's words are big-endian: each 16-bit lane's bytes swap on the way in and out.
KX_IDEA_VECTOR_PIECE __m512i SwapBytes(__m512i x) {
    return _mm512_or_si512(_mm512_slli_epi16(x, 8), _mm512_srli_epi16(x, 8));
}

// Register r of the 32 blocks holds blocks 8r to 8r+7, lane 4b+i word i of block b: a lane of
// two registers is 4b+i for block b of the sixteen. First words 0 and 1, and 2 and 3, of sixteen
// blocks each (lanes 0-15 word 0 or 2, lanes 16-31 word 1 or 3), then the halves of two such.
KX_IDEA_VECTOR_PIECE TWords Load(const uint8_t* in) {
    const __m512i pairLow = Lanes([](int l) { return 4 * (l % 16) + l / 16; });
    const __m512i pairHigh = Lanes([](int l) { return 4 * (l % 16) + 2 + l / 16; });
    const __m512i first = FirstHalves(), second = SecondHalves();
    __m512i r[4];
    for (int i = 0; i < 4; ++i) r[i] = SwapBytes(_mm512_loadu_si512(in + 64 * i));
    const __m512i w01a = _mm512_permutex2var_epi16(r[0], pairLow, r[1]);
    const __m512i w23a = _mm512_permutex2var_epi16(r[0], pairHigh, r[1]);
    const __m512i w01b = _mm512_permutex2var_epi16(r[2], pairLow, r[3]);
    const __m512i w23b = _mm512_permutex2var_epi16(r[2], pairHigh, r[3]);
    return {{_mm512_permutex2var_epi16(w01a, first, w01b), _mm512_permutex2var_epi16(w01a, second, w01b),
             _mm512_permutex2var_epi16(w23a, first, w23b), _mm512_permutex2var_epi16(w23a, second, w23b)}};
}

// The inverse of Load.
KX_IDEA_VECTOR_PIECE void Store(uint8_t* out, const TWords& w) {
    const __m512i first = FirstHalves(), second = SecondHalves();
    // Block b of sixteen, word i: from lane 16(i%2) + b of the pair of words 0 and 1 or 2 and 3.
    const __m512i blocksLow = Lanes([](int l) { return (l % 4 < 2 ? 0 : 32) + 16 * (l % 2) + l / 4; });
    const __m512i blocksHigh = Lanes([](int l) { return (l % 4 < 2 ? 0 : 32) + 16 * (l % 2) + 8 + l / 4; });
    const __m512i w01a = _mm512_permutex2var_epi16(w.x[0], first, w.x[1]);
    const __m512i w01b = _mm512_permutex2var_epi16(w.x[0], second, w.x[1]);
    const __m512i w23a = _mm512_permutex2var_epi16(w.x[2], first, w.x[3]);
    const __m512i w23b = _mm512_permutex2var_epi16(w.x[2], second, w.x[3]);
    const __m512i r[4] = {_mm512_permutex2var_epi16(w01a, blocksLow, w23a),
                          _mm512_permutex2var_epi16(w01a, blocksHigh, w23a),
                          _mm512_permutex2var_epi16(w01b, blocksLow, w23b),
                          _mm512_permutex2var_epi16(w01b, blocksHigh, w23b)};
    for (int i = 0; i < 4; ++i) _mm512_storeu_si512(out + 64 * i, SwapBytes(r[i]));
}

// Multiplication modulo 65537 with 0 standing for 65536, exact in every lane. The 32-bit product
// hi * 65536 + lo is lo - hi modulo 65537, and 65537 more where that is negative; a factor of 0
// (-1) makes the product 0, where the result is 1 - a - b.
KX_IDEA_VECTOR_PIECE __m512i Multiply(__m512i a, __m512i b) {
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i lo = _mm512_mullo_epi16(a, b), hi = _mm512_mulhi_epu16(a, b);
    const __m512i difference = _mm512_sub_epi16(lo, hi);
    const __m512i product = _mm512_mask_add_epi16(difference, _mm512_cmplt_epu16_mask(lo, hi), difference, one);
    const __mmask32 zero = _mm512_testn_epi16_mask(a, a) | _mm512_testn_epi16_mask(b, b);
    return _mm512_mask_sub_epi16(product, zero, _mm512_sub_epi16(one, a), b);
}

// Eight rounds and the output transformation over kHalves sets of 32 blocks; Z holds the 52
// subkeys, each in every lane.
KX_IDEA_VECTOR_PIECE void Cipher(TWords (&w)[kHalves], const __m512i* z) {
    for (int round = 0; round < 8; ++round, z += 6) {
        for (TWords& h : w) {
            __m512i x1 = Multiply(h.x[0], z[0]), x2 = _mm512_add_epi16(h.x[1], z[1]);
            __m512i x3 = _mm512_add_epi16(h.x[2], z[2]), x4 = Multiply(h.x[3], z[3]);
            __m512i t0 = Multiply(_mm512_xor_si512(x1, x3), z[4]);
            const __m512i t1 = Multiply(_mm512_add_epi16(t0, _mm512_xor_si512(x2, x4)), z[5]);
            t0 = _mm512_add_epi16(t0, t1);
            h = {{_mm512_xor_si512(x1, t1), _mm512_xor_si512(x3, t1), _mm512_xor_si512(x2, t0),
                  _mm512_xor_si512(x4, t0)}};
        }
    }
    // The output transformation undoes the last round's swap of X2 and X3.
    for (TWords& h : w)
        h = {{Multiply(h.x[0], z[0]), _mm512_add_epi16(h.x[2], z[1]), _mm512_add_epi16(h.x[1], z[2]),
              Multiply(h.x[3], z[3])}};
}

KX_IDEA_VECTOR_TARGET void Groups(const uint8_t* k, const uint8_t* in, uint8_t* out, uint32_t groupCount) {
    __m512i z[kSubkeyCount];
    for (int i = 0; i < kSubkeyCount; ++i) z[i] = _mm512_set1_epi16(static_cast<short>(LoadLittleEndian16(k + 2 * i)));
    for (; groupCount != 0; --groupCount, in += kHalves * kHalfByteLen, out += kHalves * kHalfByteLen) {
        TWords w[kHalves];
        for (int h = 0; h < kHalves; ++h) w[h] = Load(in + kHalfByteLen * h);
        Cipher(w, z);
        for (int h = 0; h < kHalves; ++h) Store(out + kHalfByteLen * h, w[h]);
    }
}

void EncryptGroups(const uint8_t* extKey, const uint8_t* in, uint8_t* out, uint32_t groupCount) {
    Groups(extKey, in, out, groupCount);
}

void DecryptGroups(const uint8_t* extKey, const uint8_t* in, uint8_t* out, uint32_t groupCount) {
    Groups(extKey + detail::IdeaDecryptionTableOffset, in, out, groupCount);
}

constexpr TBlockGroups kGroups = {32 * kHalves, EncryptGroups, DecryptGroups};

}  // namespace

const TBlockGroups* detail::IdeaGroups() { return CPUFeatures().avx512bw ? &kGroups : nullptr; }

}  // namespace kx

#endif
