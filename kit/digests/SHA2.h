// The SHA-2 message digests SHA-224, SHA-256, SHA-384 and SHA-512 (FIPS 180-4).
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// The digest of the Count bytes at Data; an absent Data holds no bytes.
std::array<uint8_t, 28> ExtractDigestSHA224(const void* Data, uint32_t Count);
std::array<uint8_t, 32> ExtractDigestSHA256(const void* Data, uint32_t Count);
std::array<uint8_t, 48> ExtractDigestSHA384(const void* Data, uint32_t Count);
std::array<uint8_t, 64> ExtractDigestSHA512(const void* Data, uint32_t Count);

}  // namespace kx
