// Skipjack: 32 rounds of the stepping rules A and B over four 16-bit words.
//
// The rounds are unrolled at compile time, so every round counter and every choice of key table
// is a constant and the four words stay in registers throughout.
#include "SkipJack.h"

#include <cstddef>
#include <utility>

#include "BlockBytes.h"
#include "SkipJackTables.h"

namespace kx {
namespace {

constexpr int KeyByteLen = 10;
constexpr int TableByteLen = 256;
constexpr int RoundCount = 32;

// Rule A in rounds 1 to 8 and 17 to 24, rule B in 9 to 16 and 25 to 32 (Round counted from 0).
constexpr bool UsesRuleA(int round) { return round / 8 % 2 == 0; }

// Round k feeds G with key bytes 4k to 4k+3, counted modulo 10; Step picks the table of one.
template <int Round>
inline const uint8_t* Table(const uint8_t* tables, int step) {
    return tables + TableByteLen * ((4 * Round + step) % KeyByteLen);
}

// The four-round Feistel permutation G of round Round, and its inverse.
template <int Round>
inline uint32_t G(const uint8_t* tables, uint32_t w) {
    const uint32_t g1 = w >> 8, g2 = w & 0xFF;
    const uint32_t g3 = Table<Round>(tables, 0)[g2] ^ g1;
    const uint32_t g4 = Table<Round>(tables, 1)[g3] ^ g2;
    const uint32_t g5 = Table<Round>(tables, 2)[g4] ^ g3;
    const uint32_t g6 = Table<Round>(tables, 3)[g5] ^ g4;
    return (g5 << 8) | g6;
}

template <int Round>
inline uint32_t GInverse(const uint8_t* tables, uint32_t w) {
    const uint32_t g5 = w >> 8, g6 = w & 0xFF;
    const uint32_t g4 = Table<Round>(tables, 3)[g5] ^ g6;
    const uint32_t g3 = Table<Round>(tables, 2)[g4] ^ g5;
    const uint32_t g2 = Table<Round>(tables, 1)[g3] ^ g4;
    const uint32_t g1 = Table<Round>(tables, 0)[g2] ^ g3;
    return (g1 << 8) | g2;
}

struct Words {
    uint32_t w1, w2, w3, w4;
};

template <int Round>
inline void EncryptRound(const uint8_t* tables, Words& w) {
    constexpr uint32_t counter = Round + 1;
    const uint32_t g = G<Round>(tables, w.w1);
    if constexpr (UsesRuleA(Round))
        w = {g ^ w.w4 ^ counter, g, w.w2, w.w3};
    else
        w = {w.w4, g, w.w1 ^ w.w2 ^ counter, w.w3};
}

template <int Round>
inline void DecryptRound(const uint8_t* tables, Words& w) {
    constexpr uint32_t counter = Round + 1;
    const uint32_t g = GInverse<Round>(tables, w.w2);
    if constexpr (UsesRuleA(Round))
        w = {g, w.w3, w.w4, w.w1 ^ w.w2 ^ counter};
    else
        w = {g, g ^ w.w3 ^ counter, w.w4, w.w1};
}

// Always inline: called instead, they would take the words through memory.
template <std::size_t... Rounds>
[[gnu::always_inline]] inline void EncryptRounds(const uint8_t* tables, Words& w, std::index_sequence<Rounds...>) {
    (EncryptRound<Rounds>(tables, w), ...);
}

template <std::size_t... Rounds>
[[gnu::always_inline]] inline void DecryptRounds(const uint8_t* tables, Words& w, std::index_sequence<Rounds...>) {
    (DecryptRound<RoundCount - 1 - Rounds>(tables, w), ...);
}

// The encryption rounds over the halves w1 w2 and w3 w4, big-endian as the block's words.
inline BlockHalves EncryptHalves(const uint8_t* tables, BlockHalves h) {
    Words w = {h.first >> 16, h.first & 0xFFFF, h.second >> 16, h.second & 0xFFFF};
    EncryptRounds(tables, w, std::make_index_sequence<RoundCount>{});
    return {w.w1 << 16 | w.w2, w.w3 << 16 | w.w4};
}

inline Words LoadWords(const uint8_t* block) {
    return {LoadBigEndian16(block), LoadBigEndian16(block + 2), LoadBigEndian16(block + 4), LoadBigEndian16(block + 6)};
}

inline void StoreWords(uint8_t* block, const Words& w) { StoreBigEndianQuarters(block, w.w1, w.w2, w.w3, w.w4); }

}  // namespace

void SkipJackKeySetup(const void* Key, void* ExtKey) {
    const auto* key = static_cast<const uint8_t*>(Key);
    auto* tables = static_cast<uint8_t*>(ExtKey);
    for (int i = 0; i < KeyByteLen; ++i)
        for (int x = 0; x < TableByteLen; ++x)
            tables[TableByteLen * i + x] = SkipJackFTable[x ^ key[i]];
}

void SkipJackBlockEncrypt(const void* ExtKey, void* Block) {
    auto* block = static_cast<uint8_t*>(Block);
    StoreBigEndianHalves(block, EncryptHalves(static_cast<const uint8_t*>(ExtKey), LoadBigEndianHalves(block)));
}

void SkipJackCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const auto* tables = static_cast<const uint8_t*>(ExtKey);
    CBCEncryptWords<TByteOrder::BigEndian>(In, Out, BlockCount, Vector,
                                           [tables](BlockHalves h) { return EncryptHalves(tables, h); });
}

void SkipJackBlockDecrypt(const void* ExtKey, void* Block) {
    auto* block = static_cast<uint8_t*>(Block);
    Words w = LoadWords(block);
    DecryptRounds(static_cast<const uint8_t*>(ExtKey), w, std::make_index_sequence<RoundCount>{});
    StoreWords(block, w);
}

}  // namespace kx
