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

inline void StoreBigEndian32(uint8_t* bytes, uint32_t word) {
    word = __builtin_bswap32(word);
    std::memcpy(bytes, &word, sizeof word);
}

inline void StoreLittleEndian32(uint8_t* bytes, uint32_t word) { std::memcpy(bytes, &word, sizeof word); }

// The two 32-bit halves of a block in a cipher's working form.
struct BlockHalves {
    uint32_t first;
    uint32_t second;
};

inline BlockHalves LoadBigEndianHalves(const uint8_t* block) {
    return {LoadBigEndian32(block), LoadBigEndian32(block + 4)};
}

inline BlockHalves LoadLittleEndianHalves(const uint8_t* block) {
    return {LoadLittleEndian32(block), LoadLittleEndian32(block + 4)};
}

// Writes First big-endian into bytes 0..3 and Second into bytes 4..7.
inline void StoreBigEndianHalves(uint8_t* block, uint32_t first, uint32_t second) {
    const uint64_t both = __builtin_bswap64(uint64_t{first} << 32 | second);
    std::memcpy(block, &both, sizeof both);
}

inline void StoreBigEndianHalves(uint8_t* block, BlockHalves halves) {
    StoreBigEndianHalves(block, halves.first, halves.second);
}

// Writes First little-endian into bytes 0..3 and Second into bytes 4..7.
inline void StoreLittleEndianHalves(uint8_t* block, uint32_t first, uint32_t second) {
    const uint64_t both = uint64_t{second} << 32 | first;
    std::memcpy(block, &both, sizeof both);
}

inline void StoreLittleEndianHalves(uint8_t* block, BlockHalves halves) {
    StoreLittleEndianHalves(block, halves.first, halves.second);
}

// Writes four 16-bit words into bytes 0..7 in order, each least significant byte first.
inline void StoreLittleEndianQuarters(uint8_t* block, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    const uint64_t all = uint64_t{w0 & 0xFFFF} | uint64_t{w1 & 0xFFFF} << 16 | uint64_t{w2 & 0xFFFF} << 32 |
                         uint64_t{w3 & 0xFFFF} << 48;
    std::memcpy(block, &all, sizeof all);
}

// Writes four 16-bit words into bytes 0..7 in order, each most significant byte first.
inline void StoreBigEndianQuarters(uint8_t* block, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    const uint64_t all = __builtin_bswap64(uint64_t{w0 & 0xFFFF} << 48 | uint64_t{w1 & 0xFFFF} << 32 |
                                           uint64_t{w2 & 0xFFFF} << 16 | uint64_t{w3 & 0xFFFF});
    std::memcpy(block, &all, sizeof all);
}

// Writes eight byte lanes into bytes 0..7 in order.
inline void StoreByteLanes(uint8_t* block, const uint8_t (&lanes)[8]) {
    uint64_t all = 0;
    for (int i = 0; i < 8; ++i) all |= uint64_t{lanes[i]} << (8 * i);
    std::memcpy(block, &all, sizeof all);
}

// CBC encryption of Count whole blocks in place; Vector holds the chaining value on entry and the
// last ciphertext block on return. Load turns 8 bytes into the cipher's working halves, Encrypt
// runs its rounds and Store writes the halves back, with Load(Store(x)) == x. Load only moves
// bits, so XOR commutes with it and the chaining value can stay in working form in registers: from
// one block to the next there are only the rounds and one XOR, no memory and no byte swapping.
template <class Load, class Encrypt, class Store>
inline void CBCEncryptHalves(uint8_t* data, uint32_t count, uint8_t* vector, Load load, Encrypt encrypt,
                             Store store) {
    BlockHalves chain = load(vector);
    for (uint32_t n = 0; n < count; ++n, data += 8) {
        const BlockHalves plain = load(data);
        chain.first ^= plain.first;
        chain.second ^= plain.second;
        chain = encrypt(chain);
        store(data, chain);
    }
    store(vector, chain);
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
