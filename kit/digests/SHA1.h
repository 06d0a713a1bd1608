// SHA-1 message digest (FIPS 180-1).
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The 20-byte SHA-1 digest of the Count bytes at Data; an absent Data holds no bytes.
std::array<uint8_t, 20> ExtractDigestSHA1(const void* Data, uint32_t Count);

}  // namespace kx
