// Skipjack with its 10-byte key.
#pragma once

#include <cstdint>

namespace kx {

// Ten tables of 256 bytes: table i holds F[x xor key byte i] at index x, so that each step of the
// G permutation is a single lookup.
using SkipJackExtendedKey = uint8_t[2560];

void SkipJackKeySetup(const void* Key, void* ExtKey);
// Blocks are four 16-bit words w1 to w4, each most significant byte first.
void SkipJackBlockEncrypt(const void* ExtKey, void* Block);
void SkipJackBlockDecrypt(const void* ExtKey, void* Block);
// CBC encryption of BlockCount whole blocks from In to Out, which is In itself or a buffer that
// does not overlap it: Vector holds the 8-byte chaining value on entry and the last ciphertext
// block on return.
void SkipJackCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
