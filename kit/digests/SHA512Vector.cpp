// SHA-512 compression with the message schedule on AVX2 and the rounds on BMI2's rotations, beside
// the portable one in SHA2.cpp. The schedule of two blocks is made at once, one block in each
// 128-bit lane, two words per lane, and its words go to a table with the round constants added, so
// that each scalar round only reads one. The next pair's schedule is made in pieces between the
// rounds of a pair's first block, where it fills the units that the rounds' long chain of
// dependencies leaves idle; the rounds themselves are a loop of sixteen.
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

// The sums of group g's schedule words (2g and 2g+1 of both blocks, x[J], J = g % 8) with the
// round constants, into the table: 4g and 4g+1 for the first block, 4g+2 and 4g+3 for the second.
KX_SHA512_VECTOR_PIECE void StoreGroup(__m256i words, uint64_t* table, int g) {
    const __m256i constants =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(TSHA512Words::kRound + 2 * g)));
    auto& slot = *reinterpret_cast<__m256i*>(table + 4 * g);
    slot = _mm256_add_epi64(words, constants);
    // The rounds read the table from memory, a load folded into their addition: without this mark
    // of the slot as changed behind its back, the compiler keeps the words in vector registers and
    // moves each out on its own, which costs more.
    __asm__("" : "+m"(slot));
}

// Group J (of the first eight) read from the two blocks into the ring x.
template <int J>
KX_SHA512_VECTOR_PIECE void ReadGroup(__m256i (&x)[8], uint64_t* table, const uint8_t* first, const uint8_t* second) {
    const __m256i bigEndianWords =
        _mm256_set_epi64x(0x08090a0b0c0d0e0f, 0x0001020304050607, 0x08090a0b0c0d0e0f, 0x0001020304050607);
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 16 * J))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + 16 * J)), 1);
    x[J] = _mm256_shuffle_epi8(both, bigEndianWords);
    StoreGroup(x[J], table, J);
}

// Group g = 8k + J (k from 1) made from the ring, where x[J] holds group g - 8.
template <int J>
KX_SHA512_VECTOR_PIECE void MakeGroup(__m256i (&x)[8], uint64_t* table, int g) {
    const __m256i minus15 = _mm256_alignr_epi8(x[(J + 1) % 8], x[J], 8);
    const __m256i minus7 = _mm256_alignr_epi8(x[(J + 5) % 8], x[(J + 4) % 8], 8);
    x[J] = _mm256_add_epi64(_mm256_add_epi64(x[J], Small0(minus15)), _mm256_add_epi64(minus7, Small1(x[(J + 7) % 8])));
    StoreGroup(x[J], table, g);
}

// The schedule's pieces beside the rounds: group J of a pair read from its blocks, group
// first + J made from the ring, or nothing.
struct TReadGroups {
    __m256i (&x)[8];
    uint64_t* table;
    const uint8_t *first, *second;
    template <int J>
    KX_SHA512_VECTOR_PIECE void operator()(std::integral_constant<int, J>) const {
        ReadGroup<J>(x, table, first, second);
    }
};
struct TMakeGroups {
    __m256i (&x)[8];
    uint64_t* table;
    int first;
    template <int J>
    KX_SHA512_VECTOR_PIECE void operator()(std::integral_constant<int, J>) const {
        MakeGroup<J>(x, table, first + J);
    }
};
struct TNothing {
    template <int J>
    void operator()(std::integral_constant<int, J>) const {}
};

template <class Piece, int... J>
KX_SHA512_VECTOR_PIECE void EightGroups(const Piece& piece, std::integer_sequence<int, J...>) {
    (piece(std::integral_constant<int, J>{}), ...);
}

constexpr auto kEight = std::make_integer_sequence<int, 8>{};
constexpr int kSixteens = kGroups / 8;
constexpr int kSixteenWords = 4 * 8;  // of the table, for sixteen rounds of both blocks

// Sixteen rounds of the block in lane Lane, from the table's eight groups at "groups"; before the
// rounds of each group J, beside makes its group J of a schedule. The working words' roles turn
// with a period of eight rounds, so one copy of these rounds serves all five sixteens of a block:
// the rounds of a pair are then short enough to stay in the processor's cache of decoded
// instructions wherever the linker puts them (all 160 of them unrolled were not, at some
// placements, which cost a third of the speed).
template <int Lane, class Beside, int... J>
KX_SHA512_VECTOR_PIECE void SixteenRounds(TWorkingWords<uint64_t>& v, const uint64_t* groups, const Beside& beside,
                                          std::integer_sequence<int, J...>) {
    ((beside(std::integral_constant<int, J>{}), Round<TSHA512Words, 2 * J>(v, groups[4 * J + 2 * Lane]),
      Round<TSHA512Words, 2 * J + 1>(v, groups[4 * J + 2 * Lane + 1])),
     ...);
}

// The rounds of the block in lane Lane, with nothing beside them.
template <int Lane>
KX_SHA512_VECTOR_PIECE void BlockRounds(std::array<uint64_t, 8>& state, const uint64_t* table) {
    TWorkingWords<uint64_t> v(state);
#pragma GCC unroll 1
    for (int k = 0; k < kSixteens; ++k) SixteenRounds<Lane>(v, table + kSixteenWords * k, TNothing{}, kEight);
    v.AddTo(state);
}

// The last block of a pair: the first again when it is alone, in both lanes.
const uint8_t* SecondOfPair(const uint8_t* blocks, size_t blockCount) {
    return blocks + (std::min<size_t>(blockCount, 2) - 1) * kBlock;
}

// A message of one pair makes its schedule beside its first block's rounds, sixteen rounds ahead of
// them. Kept out of line: in one function with the longer messages' loop, it makes the compiler
// arrange that loop worse.
[[gnu::noinline]] KX_SHA512_VECTOR_TARGET void CompressOnePair(std::array<uint64_t, 8>& state, const uint8_t* blocks,
                                                               size_t blockCount) {
    alignas(32) uint64_t table[4 * kGroups];
    __m256i x[8];
    EightGroups(TReadGroups{x, table, blocks, SecondOfPair(blocks, blockCount)}, kEight);
    TWorkingWords<uint64_t> v(state);
#pragma GCC unroll 1
    for (int k = 0; k + 1 < kSixteens; ++k)
        SixteenRounds<0>(v, table + kSixteenWords * k, TMakeGroups{x, table, 8 * (k + 1)}, kEight);
    SixteenRounds<0>(v, table + kSixteenWords * (kSixteens - 1), TNothing{}, kEight);
    v.AddTo(state);
    if (blockCount == 2) BlockRounds<1>(state, table);
}

}  // namespace

bool detail::SHA512VectorAvailable() {
    const TCPUFeatures& features = CPUFeatures();
    return features.avx2 && features.bmi1 && features.bmi2;
}

// The schedule of each pair is made beside the rounds of the pair's first block before it (the first
// pair's alone, before them); the last pair's first block makes a schedule that goes unused, of the
// same blocks, so that one piece of code serves them all.
KX_SHA512_VECTOR_TARGET void detail::SHA512CompressVector(std::array<uint64_t, 8>& state, const uint8_t* blocks,
                                                          size_t blockCount) {
    if (blockCount == 0) return;
    if (blockCount <= 2) return CompressOnePair(state, blocks, blockCount);
    alignas(32) uint64_t tables[2][4 * kGroups];
    __m256i x[8];
    EightGroups(TReadGroups{x, tables[0], blocks, SecondOfPair(blocks, blockCount)}, kEight);
    for (int k = 1; k < kSixteens; ++k) EightGroups(TMakeGroups{x, tables[0], 8 * k}, kEight);
    for (int current = 0; blockCount != 0; current ^= 1) {
        const size_t pair = std::min<size_t>(blockCount, 2);
        const size_t rest = blockCount - pair;
        const uint8_t* next = rest != 0 ? blocks + pair * kBlock : blocks;
        const uint8_t* nextSecond = rest != 0 ? SecondOfPair(next, rest) : blocks;
        const uint64_t* table = tables[current];
        uint64_t* nextTable = tables[current ^ 1];
        TWorkingWords<uint64_t> v(state);
        SixteenRounds<0>(v, table, TReadGroups{x, nextTable, next, nextSecond}, kEight);
#pragma GCC unroll 1
        for (int k = 1; k < kSixteens; ++k)
            SixteenRounds<0>(v, table + kSixteenWords * k, TMakeGroups{x, nextTable, 8 * k}, kEight);
        v.AddTo(state);
        if (pair == 2) BlockRounds<1>(state, table);
        blocks += pair * kBlock;
        blockCount -= pair;
    }
}

}  // namespace kx

#endif
