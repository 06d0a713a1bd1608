// Heap giants and the per-thread pool of temporaries.
#include <cstddef>
#include <memory>
#include <vector>

#include "GiantDigits.h"
#include "KXGtMath.h"
#include "SecureRandom.h"

namespace kx {

namespace {

// The slots stay allocated once used, so that after the first few calls taking a temporary costs
// nothing beyond the wipe at its release. Each thread has its own pool; the giants are freed when
// the thread ends.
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
    if (g != nullptr) vcl::SecureWipe(g, sizeof(TGiantInt));  // private exponents and primes among them
    delete g;
}

GiantInt popg() {
    if (pool.depth >= pool.slots.size()) pool.slots.resize(pool.depth + 1);
    // A free slot is zero already: pushg wiped it when it was given back.
    std::unique_ptr<TGiantInt>& slot = pool.slots[pool.depth];
    if (!slot) slot.reset(NewGiantInt());
    ++pool.depth;
    return slot.get();
}

void pushg(int32_t count) {
    const int64_t depth = static_cast<int64_t>(pool.depth) - count;
    const size_t released = depth < 0 ? 0 : static_cast<size_t>(depth);
    // Temporaries held intermediate values of private-key operations: none stays in a free slot,
    // and the wipe is also the clearing that the next popg relies on.
    for (size_t i = released; i < pool.depth; ++i) vcl::SecureWipe(pool.slots[i].get(), sizeof(TGiantInt));
    pool.depth = released;
}

}  // namespace kx
