// SAFER K-128 and SK-128 with 16-byte keys and up to 13 rounds.
#pragma once

#include <cstdint>

namespace kx {

// Byte 0 holds the round count r, then the subkeys K1 to K(2r+1) of 8 bytes each; room for 13
// rounds, the bytes after K(2r+1) are never written.
using SaferExtendedKey = uint8_t[217];

// Rounds above 13 are cut to 13, below 0 raised to 0; Strengthened selects the SK key schedule.
void SaferKeySetup(const void* Key, void* ExtKey, int32_t Rounds, bool Strengthened);
void SaferBlockEncrypt(const void* ExtKey, void* Block);
void SaferBlockDecrypt(const void* ExtKey, void* Block);
// CBC encryption of BlockCount whole blocks from In to Out, which is In itself or a buffer that
// does not overlap it: Vector holds the 8-byte chaining value on entry and the last ciphertext
// block on return.
void SaferCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);
// Count independent blocks from In to Out, In itself or apart: the same as block by block, faster.
void SaferECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count);
void SaferECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count);
// CBC decryption of BlockCount whole blocks from In to Out, In itself or apart, through the run
// of blocks: Vector holds the chaining value on entry and the last ciphertext block on return.
void SaferCBCDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
