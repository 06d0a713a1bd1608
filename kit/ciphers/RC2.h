// RC2 primitives (RFC 2268): key expansion with a selectable effective key size, and the 64-bit
// block functions. Plain functions over caller-owned buffers; nothing allocated, nothing raised.
#pragma once

#include <cstdint>

#include "LoadStore.h"

namespace kx {

// The expanded key bytes L[0..127], read by the block functions as the 64 words
// K[i] = L[2i] + 256 * L[2i+1].
struct RC2ExtendedKey {
    LittleEndianWord<uint16_t> K[64];
};
static_assert(sizeof(RC2ExtendedKey) == 128);

// The block: four 16-bit words R[0..3], each least significant byte first.
using RC2Data = uint8_t[8];

// Fills the 128-byte RC2ExtendedKey. Keys longer than 128 bytes are cut to 128; an empty key
// (length 0 or less) expands like the one-byte key 00. EffectiveBits from 1 to 1024 follow RFC 2268; 0 and values
// above 1024 mean 1024.
void RC2KeySetup(const void* Key, int32_t KeyByteLen, uint32_t EffectiveBits, void* ExtKey);

// One RC2Data block in place.
void RC2BlockEncrypt(const void* ExtKey, void* Block);
void RC2BlockDecrypt(const void* ExtKey, void* Block);

// CBC encryption of BlockCount whole blocks from In to Out, which is In itself or a buffer that
// does not overlap it: Vector holds the 8-byte chaining value on entry and the last ciphertext
// block on return.
void RC2CBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
