// CAST-128 (RFC 2144), always with 16 rounds, keys of 0 to 16 bytes.
#pragma once

#include <cstdint>

namespace kx {

// 16 pairs of 32-bit words, least significant byte first: the masking subkey Km(i+1), then the
// rotation word (Kr(i+1) + 16) mod 32.
using CASTExtendedKey = uint8_t[128];
// Two 32-bit halves L and R, each most significant byte first.
using CASTData = uint8_t[8];

// Keys shorter than 16 bytes are padded with zero bytes; bytes past the 16th are ignored.
void CASTKeySetup(const void* Key, int32_t KeyByteLen, void* ExtKey);
void CASTBlockEncrypt(const void* ExtKey, void* Block);
void CASTBlockDecrypt(const void* ExtKey, void* Block);

// CBC encryption of BlockCount whole blocks from In to Out, which is In itself or a buffer that
// does not overlap it: Vector holds the 8-byte chaining value on entry and the last ciphertext
// block on return.
void CASTCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
