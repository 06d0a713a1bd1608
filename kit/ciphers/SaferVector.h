// SAFER's encryption and decryption of eight blocks at a time on AVX-512 (F, BW and VBMI), internal
// to Safer.cpp, which uses them for its runs of blocks whenever the processor has them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "BlockRuns.h"

namespace kx::detail {

// The round count stored in an extended key: never beyond the room for 13 rounds.
inline int SaferRoundsOf(const uint8_t* extKey) { return std::min<int>(extKey[0], 13); }

// The vector code where this processor has its instructions, else null.
#if defined(__x86_64__) || defined(__i386__)
#define KX_SAFER_VECTOR 1
const TBlockGroups* SaferGroups();
#else
inline const TBlockGroups* SaferGroups() { return nullptr; }
#endif

}  // namespace kx::detail
