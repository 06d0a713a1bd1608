// Ownership of giants by scope: a giant record of one's own, and (TGiantTemps) temporaries taken
// from the pool that go back to it on every path.
#pragma once

#include <cstdint>
#include <memory>

#include "GiantTemps.h"
#include "KXGtMath.h"

namespace kx {

struct TGiantIntDeleter {
    void operator()(TGiantInt* g) const { FreeGiantInt(g); }
};
// A giant from NewGiantInt (zero), freed with FreeGiantInt.
using UniqueGiantInt = std::unique_ptr<TGiantInt, TGiantIntDeleter>;
inline UniqueGiantInt MakeGiantInt() { return UniqueGiantInt(NewGiantInt()); }

}  // namespace kx
