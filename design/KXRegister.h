// The design-time registrations of the kit: its components on the palette page "KXCrypto", the
// property editors of its keys, identifiers, names, times and extensions, and the About box as the
// default action on every kit component.
#pragma once

#include "DesignRegistry.h"

namespace kx {

inline constexpr char sPalettePage[] = "KXCrypto";

// Registers everything once with Designer; no two property registrations apply to one property.
void Register(dsgn::TDesignRegistry& Designer);

}  // namespace kx
