// AES (FIPS 197): 16-byte blocks under 16-, 24- or 32-byte keys (10, 12 or 14 rounds). Plain
// functions over caller-owned buffers; nothing allocated, nothing raised. Data and vectors may lie
// at any address; ExtKey is an AESExtendedKey, aligned as one.
//
// The processor's AES instructions run the blocks wherever CPUID reports them, independent blocks
// four to a register where it reports VAES on 512-bit registers; elsewhere a portable path does,
// which is constant-time: it indexes no table with key or data (AESPaths.h says how). All read the
// same expanded key, which the portable schedule always builds.
#pragma once

#include <cstdint>

#include "LoadStore.h"

namespace kx {

constexpr uint32_t AESBlockByteLen = 16;
constexpr uint32_t AESMaxRounds = 14;

// The round keys of the cipher, then those of the equivalent inverse cipher (FIPS 197 5.3.5: in
// reverse order, the inner ones passed through InvMixColumns), each as its 16 state bytes; Rounds
// is 10, 12 or 14, least significant byte first on every host.
struct AESExtendedKey {
    uint8_t Encrypt[AESMaxRounds + 1][16];
    uint8_t Decrypt[AESMaxRounds + 1][16];
    LittleEndianWord<uint32_t> Rounds;
};
static_assert(sizeof(AESExtendedKey) == 484);

// Whether KeyByteLen is one of AES's three key lengths.
constexpr bool AESKeyLengthValid(int32_t KeyByteLen) {
    return KeyByteLen == 16 || KeyByteLen == 24 || KeyByteLen == 32;
}

// Fills the 484-byte AESExtendedKey from a key of 16, 24 or 32 bytes; a key of any other length
// leaves ExtKey untouched and returns false.
bool AESKeySetup(const void* Key, int32_t KeyByteLen, void* ExtKey);

// One 16-byte block in place.
void AESBlockEncrypt(const void* ExtKey, void* Block);
void AESBlockDecrypt(const void* ExtKey, void* Block);

// BlockCount independent blocks in place; the instruction path keeps several in flight at once.
void AESECBEncrypt(const void* ExtKey, void* Data, uint32_t BlockCount);
void AESECBDecrypt(const void* ExtKey, void* Data, uint32_t BlockCount);
// The same from In to Out, which is In itself or a buffer that does not overlap it: a caller that
// wants the result elsewhere needs no copy first.
void AESECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount);
void AESECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount);

// CBC over BlockCount whole blocks from In to Out, which is In itself or a buffer that does not
// overlap it: Vector holds the 16-byte chaining value on entry and the last ciphertext block on
// return, so calls over consecutive runs chain on.
void AESCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);
void AESCBCDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector);

}  // namespace kx
