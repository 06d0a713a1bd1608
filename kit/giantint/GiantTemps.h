// The scope that lends giants from the per-thread pool: every temporary it takes goes back when
// it ends, on the normal path and when an exception passes through.
#pragma once

#include <cstdint>

#include "KXGtMath.h"

namespace kx {

class TGiantTemps {
public:
    TGiantTemps() = default;
    TGiantTemps(const TGiantTemps&) = delete;
    TGiantTemps& operator=(const TGiantTemps&) = delete;
    ~TGiantTemps() { pushg(FCount); }

    // A pool giant holding zero (popg clears it), valid until this scope ends.
    GiantInt Take() {
        GiantInt g = popg();
        ++FCount;
        return g;
    }

private:
    int32_t FCount = 0;
};

}  // namespace kx
