// SHA-512 compression with the message schedule on AVX2 and the rounds on BMI2's rotations, beside
// the portable one in SHA2.cpp. The schedule of two blocks is made at once, one block in each
// 128-bit lane, two words per lane, and its words go to a table with the round constants added, so
// that each scalar round only reads one. The pair's schedule is made in pieces between the rounds
// of its first block, sixteen rounds ahead of them, where it fills the units that the rounds' long
// chain of dependencies leaves idle; the second block's rounds find theirs ready.
#include "SHABlocks.h"

#ifdef KX_SHA_EXTENSIONS
#include <immintrin.h>

#include <algorithm>
#include <utility>

#include "BlockDigest.h"
#include "CPUFeatures.h"
#include "SHA2Rounds.h"

namespace kx {

using detail::Round;
using detail::TSHA512Words;
using detail::TWorkingWords;

namespace {

constexpr size_t kBlock = detail::kBlockSizeOf<uint64_t>;
constexpr int kGroups = std::size(TSHA512Words::kRound) / 2;  // of two rounds

template <int R>
KX_SHA512_VECTOR_PIECE __m256i RotateRight(__m256i x) {
    return _mm256_or_si256(_mm256_srli_epi64(x, R), _mm256_slli_epi64(x, 64 - R));
}

// The schedule's two functions, four words at a time; a rotation by a whole byte is one shuffle.
KX_SHA512_VECTOR_PIECE __m256i Small0(__m256i x) {
    constexpr auto& r = TSHA512Words::kSmall0;
    static_assert(r[1] == 8);
    const __m256i byteRight =
        _mm256_set_epi64x(0x080f0e0d0c0b0a09, 0x0007060504030201, 0x080f0e0d0c0b0a09, 0x0007060504030201);
    return _mm256_xor_si256(_mm256_xor_si256(RotateRight<r[0]>(x), _mm256_shuffle_epi8(x, byteRight)),
                            _mm256_srli_epi64(x, r[2]));
}
KX_SHA512_VECTOR_PIECE __m256i Small1(__m256i x) {
    constexpr auto& r = TSHA512Words::kSmall1;
    return _mm256_xor_si256(_mm256_xor_si256(RotateRight<r[0]>(x), RotateRight<r[1]>(x)), _mm256_srli_epi64(x, r[2]));
}

// Schedule words 2G and 2G+1 of both blocks, read from them or made from the ring x of the last
// eight groups (x[G % 8] held group G - 8), and their sums with the round constants in the table:
// 4G and 4G+1 for the first block, 4G+2 and 4G+3 for the second.
template <int G>
KX_SHA512_VECTOR_PIECE void ScheduleGroup(__m256i (&x)[8], uint64_t* table, const uint8_t* first,
                                                  const uint8_t* second) {
    if constexpr (G < 8) {
        const __m256i bigEndianWords =
            _mm256_set_epi64x(0x08090a0b0c0d0e0f, 0x0001020304050607, 0x08090a0b0c0d0e0f, 0x0001020304050607);
        const __m256i both = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 16 * G))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + 16 * G)), 1);
        x[G] = _mm256_shuffle_epi8(both, bigEndianWords);
    } else {
        const __m256i minus15 = _mm256_alignr_epi8(x[(G + 1) % 8], x[G % 8], 8);
        const __m256i minus7 = _mm256_alignr_epi8(x[(G + 5) % 8], x[(G + 4) % 8], 8);
        x[G % 8] = _mm256_add_epi64(_mm256_add_epi64(x[G % 8], Small0(minus15)),
                                    _mm256_add_epi64(minus7, Small1(x[(G + 7) % 8])));
    }
    const __m256i constants = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(TSHA512Words::kRound + 2 * G)));
    auto& slot = *reinterpret_cast<__m256i*>(table + 4 * G);
    slot = _mm256_add_epi64(x[G % 8], constants);
    // The rounds read the table from memory, a load folded into their addition: without this mark
    // of the slot as changed behind its back, the compiler keeps the words in vector registers and
    // moves each out on its own, which costs more.
    __asm__("" : "+m"(slot));
}

template <int... G>
KX_SHA512_VECTOR_PIECE void Schedule(__m256i (&x)[8], uint64_t* table, const uint8_t* first, const uint8_t* second,
                                     std::integer_sequence<int, G...>) {
    (ScheduleGroup<G>(x, table, first, second), ...);
}

// Rounds 2G and 2G+1 of the block in lane Lane of the table, and a group of a schedule: Ahead,
// every other time one group of the next pair's, half of it beside each block's rounds; otherwise
// (a pair with none after it, in lane 0) the group eight ahead of the pair's own, into the same
// table.
template <int Lane, bool Ahead, int G>
KX_SHA512_VECTOR_PIECE void TwoRounds(TWorkingWords<uint64_t>& v, const uint64_t* table, __m256i (&x)[8],
                                      uint64_t* scheduleTable, const uint8_t* first, const uint8_t* second) {
    if constexpr (Ahead && G % 2 == 0)
        ScheduleGroup<Lane * kGroups / 2 + G / 2>(x, scheduleTable, first, second);
    else if constexpr (!Ahead && G + 8 < kGroups)
        ScheduleGroup<G + 8>(x, scheduleTable, first, second);
    Round<TSHA512Words, 2 * G>(v, table[4 * G + 2 * Lane]);
    Round<TSHA512Words, 2 * G + 1>(v, table[4 * G + 2 * Lane + 1]);
}

template <int Lane, bool Ahead, int... G>
KX_SHA512_VECTOR_PIECE void BlockRounds(std::array<uint64_t, 8>& state, const uint64_t* table, __m256i (&x)[8],
                                        uint64_t* scheduleTable, const uint8_t* first, const uint8_t* second,
                                        std::integer_sequence<int, G...>) {
    TWorkingWords<uint64_t> v(state);
    (TwoRounds<Lane, Ahead, G>(v, table, x, scheduleTable, first, second), ...);
    v.AddTo(state);
}

// The last block of a pair: the first again when it is alone, in both lanes.
const uint8_t* SecondOfPair(const uint8_t* blocks, size_t blockCount) {
    return blocks + (std::min<size_t>(blockCount, 2) - 1) * kBlock;
}

// A message of one pair makes its schedule beside its first block's rounds, where it does not hold
// them up (its second block's rounds make half a schedule that goes unused). Kept out of line: in
// one function with the longer messages' loop, it makes the compiler arrange that loop worse.
[[gnu::noinline]] KX_SHA512_VECTOR_TARGET void CompressOnePair(std::array<uint64_t, 8>& state, const uint8_t* blocks,
                                                               size_t blockCount) {
    alignas(32) uint64_t tables[2][4 * kGroups];
    __m256i x[8];
    const auto rounds = std::make_integer_sequence<int, kGroups>{};
    const uint8_t* second = SecondOfPair(blocks, blockCount);
    Schedule(x, tables[0], blocks, second, std::make_integer_sequence<int, 8>{});
    BlockRounds<0, false>(state, tables[0], x, tables[0], blocks, second, rounds);
    if (blockCount == 2) BlockRounds<1, true>(state, tables[0], x, tables[1], blocks, second, rounds);
}

}  // namespace

bool detail::SHA512VectorAvailable() {
    const TCPUFeatures& features = CPUFeatures();
    return features.avx2 && features.bmi1 && features.bmi2;
}

// The schedule of each pair is made while the rounds of the pair before run (the first pair's
// alone, before them); the last pair's rounds make a schedule that goes unused, of the same blocks,
// so that one piece of code serves them all.
KX_SHA512_VECTOR_TARGET void detail::SHA512CompressVector(std::array<uint64_t, 8>& state, const uint8_t* blocks,
                                                          size_t blockCount) {
    if (blockCount == 0) return;
    alignas(32) uint64_t tables[2][4 * kGroups];
    __m256i x[8];
    const auto rounds = std::make_integer_sequence<int, kGroups>{};
    if (blockCount <= 2) return CompressOnePair(state, blocks, blockCount);
    Schedule(x, tables[0], blocks, SecondOfPair(blocks, blockCount), rounds);
    for (int current = 0; blockCount != 0; current ^= 1) {
        const size_t pair = std::min<size_t>(blockCount, 2);
        const size_t rest = blockCount - pair;
        const uint8_t* next = rest != 0 ? blocks + pair * kBlock : blocks;
        const uint8_t* nextSecond = rest != 0 ? SecondOfPair(next, rest) : blocks;
        BlockRounds<0, true>(state, tables[current], x, tables[current ^ 1], next, nextSecond, rounds);
        if (pair == 2) BlockRounds<1, true>(state, tables[current], x, tables[current ^ 1], next, nextSecond, rounds);
        blocks += pair * kBlock;
        blockCount -= pair;
    }
}

}  // namespace kx

#endif
