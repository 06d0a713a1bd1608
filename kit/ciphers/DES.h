// DES primitives: single DES, triple DES (EDE) and multiple DES, a chain of up to 32 stages whose
// directions a mask selects. Plain functions over caller-owned buffers; they allocate nothing,
// raise nothing and keep no state.
//
// Schedule of one 8-byte key: 128 bytes, round r (1..16) in bytes 8(r-1)..8(r-1)+7, byte j holding
// the six subkey bits that feed S-box j+1 with the group's first bit in bit 0 (bits 6 and 7 zero).
// Subkeys are stored in encryption order. Triple and multiple DES use consecutive schedules, one
// per 8 key bytes. Blocks are 8 bytes, byte 0's most significant bit being bit 1 of the standard.
#pragma once

#include <cstdint>

namespace kx {

constexpr int32_t DESScheduleByteLen = 128;
constexpr int32_t DESMaxStages = 32;

// Reads 8 key bytes (parity bits ignored) and fills one 128-byte schedule.
void DESKeySetup(const void* Key, void* Schedule);
// Reads 24 key bytes and fills three schedules (384 bytes).
void DESTripleKeySetup(const void* Key, void* Schedules);
// Fills one schedule per whole 8 key bytes; trailing bytes short of 8 are ignored. Schedules must
// hold 128 * (KeyByteLen div 8) bytes.
void DESExtKeySetup(const void* Key, int32_t KeyByteLen, void* Schedules);

// One DES operation on the 8-byte block in place.
void DESBlockCipher(const void* Schedule, void* Block, bool Encrypt);
// Encrypt: E(K3, D(K2, E(K1, P))); decrypt: D(K1, E(K2, D(K3, C))).
void DESTripleBlockCipher(const void* Schedules, void* Block, bool Encrypt);
// N = min(KeyByteLen div 8, 32) stages; when encrypting, stage i+1 encrypts if bit i of Mask is
// set and decrypts otherwise. Decryption is the exact inverse (last stage first, each stage in
// the opposite direction). Mask bits at or above N are ignored.
void DESExtBlockCipher(const void* Schedules, void* Block, int32_t KeyByteLen, uint32_t Mask,
                       bool Encrypt);

// ECB over BlockCount whole blocks with each of the three, from In to Out, which is In itself or a
// buffer that does not overlap it: the same as the block functions above on each block in turn.
void DESECBCipher(const void* Schedule, const void* In, void* Out, uint32_t BlockCount, bool Encrypt);
void DESTripleECBCipher(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, bool Encrypt);
void DESExtECBCipher(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, int32_t KeyByteLen,
                     uint32_t Mask, bool Encrypt);

// CBC encryption of BlockCount whole blocks with each of the three, from In to Out, which is In
// itself or a buffer that does not overlap it: Vector holds the 8-byte chaining value on entry and
// the last ciphertext block on return.
void DESCBCEncrypt(const void* Schedule, const void* In, void* Out, uint32_t BlockCount, void* Vector);
void DESTripleCBCEncrypt(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, void* Vector);
void DESExtCBCEncrypt(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, void* Vector,
                      int32_t KeyByteLen, uint32_t Mask);

}  // namespace kx
