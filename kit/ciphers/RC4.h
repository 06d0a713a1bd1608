// RC4 primitives: key setup and the key-stream XOR. Plain functions over caller-owned buffers;
// nothing allocated, nothing raised.
#pragma once

#include <cstdint>

#include "LoadStore.h"

namespace kx {

// The cipher state: the indices i and j, then S[0..255], each in its own 32-bit word so that the
// per-byte loop indexes words directly; every word least significant byte first on every host.
struct RC4ExtendedKey {
    LittleEndianWord<uint32_t> I;
    LittleEndianWord<uint32_t> J;
    LittleEndianWord<uint32_t> S[256];
};
static_assert(sizeof(RC4ExtendedKey) == 1032);

// Fills the 1032-byte RC4ExtendedKey with i = j = 0. An empty key (length 0 or less) acts as the
// one-byte key 00.
void RC4KeySetup(const void* Key, int32_t KeyByteLen, void* State);

// XORs the next ByteCount bytes of key stream into Buffer and stores the advanced i and j, so the
// stream continues with the next call on the same state. A count of 0 or less does nothing.
void RC4BlockCipher(void* State, void* Buffer, int32_t ByteCount);
// The same from In to Out, which is In itself or a buffer that does not overlap it.
void RC4BlockCipher(void* State, const void* In, void* Out, int32_t ByteCount);

}  // namespace kx
