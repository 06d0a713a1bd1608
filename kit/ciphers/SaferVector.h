// SAFER's encryption and decryption of eight blocks at a time on AVX-512 (F, BW and VBMI), internal
// to Safer.cpp, which uses them for its runs of blocks whenever the processor has them, and to its
// tests.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kx::detail {

// The round count stored in an extended key: never beyond the room for 13 rounds.
inline int SaferRoundsOf(const uint8_t* extKey) { return std::min<int>(extKey[0], 13); }

#if defined(__x86_64__) || defined(__i386__)
#define KX_SAFER_VECTOR 1
bool SaferVectorAvailable();
// GroupCount groups of eight blocks from In to Out, In itself or apart.
void SaferEncryptVector(const uint8_t* ExtKey, const uint8_t* In, uint8_t* Out, uint32_t GroupCount);
void SaferDecryptVector(const uint8_t* ExtKey, const uint8_t* In, uint8_t* Out, uint32_t GroupCount);
#endif

}  // namespace kx::detail
