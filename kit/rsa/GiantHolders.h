// Ownership of giants by scope: a giant record of one's own, and temporaries taken from the pool
// that go back to it on every path.
#pragma once

#include <cstdint>
#include <memory>

#include "KXGtMath.h"

namespace kx {

struct TGiantIntDeleter {
    void operator()(TGiantInt* g) const { FreeGiantInt(g); }
};
// A giant from NewGiantInt (zero), freed with FreeGiantInt.
using UniqueGiantInt = std::unique_ptr<TGiantInt, TGiantIntDeleter>;
inline UniqueGiantInt MakeGiantInt() { return UniqueGiantInt(NewGiantInt()); }

// Takes pool temporaries one by one and returns all of them when it goes out of scope.
class TGiantTemps {
public:
    TGiantTemps() = default;
    TGiantTemps(const TGiantTemps&) = delete;
    TGiantTemps& operator=(const TGiantTemps&) = delete;
    ~TGiantTemps() { pushg(FCount); }

    GiantInt Take() {
        GiantInt g = popg();
        ++FCount;
        clearg(g);
        return g;
    }

private:
    int32_t FCount = 0;
};

}  // namespace kx
