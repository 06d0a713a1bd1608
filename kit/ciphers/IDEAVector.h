// IDEA's encryption and decryption of 64 blocks at a time on AVX-512 (F and BW), internal to
// IDEA.cpp, which uses them for its runs of blocks whenever the processor has them.
#pragma once

#include "BlockRuns.h"

namespace kx::detail {

// Where the decryption subkeys start in an extended key, in bytes: after the 52 encryption
// subkeys and one spare word.
constexpr int IdeaDecryptionTableOffset = 2 * 53;

// The vector code where this processor has its instructions, else null.
#if defined(__x86_64__) || defined(__i386__)
#define KX_IDEA_VECTOR 1
const TBlockGroups* IdeaGroups();
#else
inline const TBlockGroups* IdeaGroups() { return nullptr; }
#endif

}  // namespace kx::detail
