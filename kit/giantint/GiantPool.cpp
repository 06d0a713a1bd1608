// Heap giants and the per-thread pool of temporaries.
#include <cstddef>
#include <memory>
#include <vector>

#include "GiantDigits.h"
#include "KXGtMath.h"

namespace kx {

namespace {

// The slots stay allocated once used, so that after the first few calls taking a temporary costs
// only clearing it. Each thread has its own pool; the giants are freed when the thread ends.
struct TGiantPool {
    std::vector<std::unique_ptr<TGiantInt>> slots;
    size_t depth = 0;
};

thread_local TGiantPool pool;

}  // namespace

GiantInt NewGiantInt() {
    return new TGiantInt();
}

void FreeGiantInt(GiantInt g) {
    delete g;
}

GiantInt popg() {
    if (pool.depth >= pool.slots.size()) pool.slots.resize(pool.depth + 1);
    std::unique_ptr<TGiantInt>& slot = pool.slots[pool.depth];
    if (slot) {
        clearg(slot.get());
    } else {
        slot.reset(NewGiantInt());
    }
    ++pool.depth;
    return slot.get();
}

void pushg(int32_t count) {
    const int64_t depth = static_cast<int64_t>(pool.depth) - count;
    pool.depth = depth < 0 ? 0 : static_cast<size_t>(depth);
}

}  // namespace kx
