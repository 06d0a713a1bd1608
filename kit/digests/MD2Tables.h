// The constant table of MD2, internal to the MD2 files.
#pragma once

#include <cstdint>

namespace kx::detail {

extern const uint8_t MD2PiSubst[256];

}  // namespace kx::detail
