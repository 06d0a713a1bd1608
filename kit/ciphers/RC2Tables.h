// Substitution table of the RC2 key expansion.
#pragma once

#include <array>
#include <cstdint>

namespace kx {

extern const std::array<uint8_t, 256> RC2PiTable;

}  // namespace kx
