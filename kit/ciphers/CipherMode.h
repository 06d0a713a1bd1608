// The block modes of the symmetric ciphers.
#pragma once

#include <cstdint>

namespace kx {

enum TCipherMode : uint8_t { cmECB, cmCBC, cmCFB, cmOFB };

}  // namespace kx
