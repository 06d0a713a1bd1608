// IDEA with its 16-byte key.
#pragma once

#include <cstdint>

namespace kx {

// Two tables of 53 16-bit words, least significant byte first: words 0 to 51 the encryption
// subkeys Z1 to Z52, words 53 to 104 the decryption subkeys in the order the block routine uses
// them; words 52 and 105 are never written.
using IdeaExtendedKey = uint8_t[212];
// Four 16-bit words X1 to X4, each most significant byte first.
using IdeaData = uint8_t[8];

void IdeaKeySetup(const void* Key, void* ExtKey);
void IdeaBlockEncrypt(const void* ExtKey, void* Block);
void IdeaBlockDecrypt(const void* ExtKey, void* Block);
// CBC encryption of BlockCount whole blocks from In to Out, which is In itself or a buffer that
// does not overlap it: Vector holds the 8-byte chaining value on entry and the last ciphertext
// block on return.
void IdeaCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);
// Count independent blocks from In to Out, In itself or apart: the same as block by block, faster.
void IdeaECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count);
void IdeaECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count);
// CBC decryption of BlockCount whole blocks from In to Out, In itself or apart, through the run
// of blocks: Vector holds the chaining value on entry and the last ciphertext block on return.
void IdeaCBCDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
