// The unkeyed Blowfish table that key setup starts from.
#pragma once

#include "Blowfish.h"

namespace kx {

extern const BFExtendedKey BFInitialTable;

}  // namespace kx
