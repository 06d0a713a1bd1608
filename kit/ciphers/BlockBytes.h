// Small helpers of the block ciphers' data paths.
//
// A block is always written with one 8-byte store: a chained mode reads it back as one word, and
// the processor forwards that from the store buffer only when a single store covers it (two
// 4-byte stores cost a stall per block).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kx {

static_assert(std::endian::native == std::endian::little, "the block helpers swap for a little-endian host");

inline uint32_t LoadBigEndian32(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap32(word);
}

inline uint32_t LoadLittleEndian32(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Writes First big-endian into bytes 0..3 and Second into bytes 4..7.
inline void StoreBigEndianHalves(uint8_t* block, uint32_t first, uint32_t second) {
    const uint64_t both = __builtin_bswap64(uint64_t{first} << 32 | second);
    std::memcpy(block, &both, sizeof both);
}

// Writes First little-endian into bytes 0..3 and Second into bytes 4..7.
inline void StoreLittleEndianHalves(uint8_t* block, uint32_t first, uint32_t second) {
    const uint64_t both = uint64_t{second} << 32 | first;
    std::memcpy(block, &both, sizeof both);
}

// Returns Value through an empty asm the compiler cannot see into, so an expression keeps the
// grouping it is written in. The compiler otherwise turns trees of XORs into chains, and a cipher
// whose rounds run one after another is limited by that chain's length.
template <class Word>
inline Word Opaque(Word Value) {
    asm("" : "+r"(Value));
    return Value;
}

}  // namespace kx
