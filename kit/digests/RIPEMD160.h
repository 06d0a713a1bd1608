// RIPEMD-160 message digest (ISO/IEC 10118-3).
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The 20-byte RIPEMD-160 digest of the Count bytes at Data; an absent Data holds no bytes.
std::array<uint8_t, 20> ExtractDigestRIPEMD160(const void* Data, uint32_t Count);

}  // namespace kx
