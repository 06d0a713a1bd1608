// Exponent and logarithm tables of SAFER.
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// SaferExp[x] = 45^x mod 257 taken modulo 256 (so SaferExp[128] = 0); SaferLog is its inverse.
extern const std::array<uint8_t, 256> SaferExp;
extern const std::array<uint8_t, 256> SaferLog;

}  // namespace kx
