// MD2 message digest (RFC 1319).
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The 16-byte MD2 digest of the Count bytes at Data; an absent Data holds no bytes.
std::array<uint8_t, 16> ExtractDigestMD2(const void* Data, uint32_t Count);

}  // namespace kx
