// Substitution boxes of CAST-128.
#pragma once

#include <cstdint>

namespace kx {

// S1 to S4 (indices 0 to 3) feed the round functions, S5 to S8 (indices 4 to 7) the key schedule.
extern const uint32_t CASTSBoxes[8][256];

}  // namespace kx
