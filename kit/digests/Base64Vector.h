// Base64 decoding of runs of 64 characters at a time on AVX-512 (F, BW and VBMI), internal to
// Base64.cpp, which uses it for long stretches of plain data whenever the processor has it, and to
// its tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::detail {

#if defined(__x86_64__) || defined(__i386__)
#define KX_BASE64_VECTOR 1
constexpr size_t kBase64VectorChars = 64;  // characters of one run; it gives 48 bytes
bool Base64VectorAvailable();
// Decodes up to RunCount runs of 64 characters from Text into 48 bytes each at Out, and stops
// before the first run that holds any character other than the 64 of the alphabet and "=" (which
// counts as 63 there): those are left to the caller's character-by-character rules. Returns the
// number of runs decoded; reads only the runs it is given and writes only the bytes it decodes.
size_t Base64DecodeVector(const uint8_t* Text, size_t RunCount, uint8_t* Out);
#endif

}  // namespace kx::detail
