// The two compressions behind ExtractDigestSHA1, internal to the SHA-1 files and their tests: the
// portable one, and on x86 the one built on the processor's SHA extensions, which the digest uses
// whenever the processor has them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx::detail {

void SHA1CompressPortable(std::array<uint32_t, 5>& state, const uint8_t* blocks, size_t blockCount);

#if defined(__x86_64__) || defined(__i386__)
#define KX_SHA1_EXTENSIONS 1
bool SHA1ExtensionsAvailable();
void SHA1CompressExtensions(std::array<uint32_t, 5>& state, const uint8_t* blocks, size_t blockCount);
#endif

}  // namespace kx::detail
