// RC5-32/r/b primitives (32-bit words, up to 31 rounds, keys up to 256 bytes). Plain functions over
// caller-owned buffers; nothing allocated, nothing raised.
#pragma once

#include <cstdint>

#include "LoadStore.h"

namespace kx {

constexpr int32_t RC5MaxRounds = 31;
constexpr int32_t RC5MaxKeyByteLen = 256;

// The expanded key table S[0..63] (words past 2r+1 keep their initial values) and the round
// count r, each word least significant byte first on every host.
struct RC5ExtendedKey {
    LittleEndianWord<uint32_t> S[64];
    LittleEndianWord<int32_t> Rounds;
};
static_assert(sizeof(RC5ExtendedKey) == 260);

// The block: words A (bytes 0..3) and B (bytes 4..7), least significant byte first.
using RC5Data = uint8_t[8];

// Fills the 260-byte RC5ExtendedKey. Keys longer than 256 bytes are cut to 256 and round counts
// above 31 to 31; negative lengths and counts count as 0.
void RC5KeySetup(const void* Key, int32_t KeyByteLen, int32_t Rounds, void* ExtKey);

// One RC5Data block in place, with the round count stored in the extended key.
void RC5BlockEncrypt(const void* ExtKey, void* Block);
void RC5BlockDecrypt(const void* ExtKey, void* Block);

// ECB over BlockCount whole blocks from In to Out, which is In itself or a buffer that does not
// overlap it: the same as the block functions above on each block, four blocks side by side.
void RC5ECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount);
void RC5ECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount);

// CBC encryption of BlockCount whole blocks from In to Out, which is In itself or a buffer that
// does not overlap it: Vector holds the 8-byte chaining value on entry and the last ciphertext
// block on return.
void RC5CBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
