// The Skipjack F-table.
#pragma once

#include <cstdint>

namespace kx {

extern const uint8_t SkipJackFTable[256];

}  // namespace kx
