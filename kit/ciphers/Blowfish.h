// Blowfish primitives: key setup for keys of 0 to 72 bytes and the 64-bit block functions. Plain
// functions over caller-owned buffers; nothing allocated, nothing raised.
#pragma once

#include <cstdint>

#include "LoadStore.h"

namespace kx {

constexpr int32_t BFMaxKeyByteLen = 72;

// The P-array, then the four S-boxes, each word least significant byte first on every host.
struct BFExtendedKey {
    LittleEndianWord<uint32_t> P[18];
    LittleEndianWord<uint32_t> S[4][256];
};
static_assert(sizeof(BFExtendedKey) == 4168);

// The block: halves L (bytes 0..3) and R (bytes 4..7), most significant byte first.
using BfData = uint8_t[8];

// Fills the 4168-byte BFExtendedKey. Keys longer than 72 bytes are cut to 72; an empty key (length
// 0 or less) leaves the initial table unkeyed.
void BFKeySetup(const void* Key, int32_t KeyByteLen, void* ExtKey);

// One BfData block in place.
void BFBlockEncrypt(const void* ExtKey, void* Block);
void BFBlockDecrypt(const void* ExtKey, void* Block);

// CBC encryption of BlockCount whole blocks from In to Out, which is In itself or a buffer that
// does not overlap it: Vector holds the 8-byte chaining value on entry and the last ciphertext
// block on return.
void BFCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
