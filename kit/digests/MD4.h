// MD4 message digest (RFC 1320).
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The 16-byte MD4 digest of the Count bytes at Data; an absent Data holds no bytes.
std::array<uint8_t, 16> ExtractDigestMD4(const void* Data, uint32_t Count);

}  // namespace kx
