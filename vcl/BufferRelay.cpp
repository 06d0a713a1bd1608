/*
 * Hands a fixed pool of buffers between a filling side and a draining side, with one mutex and one
 * condition variable guarding the empty list, the full queue, the stopping flag and the kept
 * failure. Each change to that state is made under FMutex and followed by notify_all on FChanged,
 * and each wait goes through WaitFor, which wakes on readiness, on stopping or on a failure. Empty
 * buffers are reused last in, first out, while full ones leave in the order they were put. Stop,
 * which the destructor also runs, joins the thread before the buffers are wiped.
 */
#include "BufferRelay.h"

#include <algorithm>

#include "SecureRandom.h"

namespace vcl {

// Zero sizes and counts are raised to 1, so there is at least one buffer of at least one byte;
// every index starts on the empty list with nothing allocated.
TBufferRelay::TBufferRelay(size_t BufferSize, size_t BufferCount)
    : FBufferSize(std::max<size_t>(BufferSize, 1)), FBuffers(std::max<size_t>(BufferCount, 1)) {
    for (size_t i = 0; i < FBuffers.size(); ++i) FEmpty.push_back(i);
}

TBufferRelay::~TBufferRelay() {
    Stop();
    // Wiping comes after Stop has joined the thread, so the body can no longer touch a buffer.
    for (auto& buffer : FBuffers) SecureWipe(buffer);
}

void TBufferRelay::Start(std::function<void()> Body) {
    FThread = std::thread([this, Body = std::move(Body)] {
        try {
            Body();
        } catch (...) {
            // Kept under the lock and announced to every waiter, whose WaitFor then raises it.
            std::lock_guard lock(FMutex);
            FFailure = std::current_exception();
            FChanged.notify_all();
        }
    });
}

void TBufferRelay::Stop() {
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    // The joinable check lets Stop run before Start, or twice (by the caller, then by the
    // destructor).
    if (FThread.joinable()) FThread.join();
}

void TBufferRelay::RaiseFailure() {
    if (FFailure) std::rethrow_exception(FFailure);
}

bool TBufferRelay::WaitFor(std::unique_lock<std::mutex>& Lock, const std::function<bool()>& Ready) {
    FChanged.wait(Lock, [&] { return FStopping || FFailure || Ready(); });
    // A failure wins over stopping: a waiter that finds both raises rather than returning false.
    RaiseFailure();
    return !FStopping;
}

bool TBufferRelay::TakeEmpty(size_t& Index) {
    {
        std::unique_lock lock(FMutex);
        if (!WaitFor(lock, [this] { return !FEmpty.empty(); })) return false;
        Index = FEmpty.back();
        FEmpty.pop_back();
    }
    // The buffer is this side's until handed over: allocated outside the lock, and only when needed.
    if (FBuffers[Index].empty()) FBuffers[Index].resize(FBufferSize);
    return true;
}

void TBufferRelay::PutFull(size_t Index, size_t Size) {
    // A buffer with nothing in it goes straight back, so the draining side never receives a size
    // of 0.
    if (Size == 0) return PutEmpty(Index);
    {
        std::lock_guard lock(FMutex);
        FFull.push_back({Index, Size});
    }
    FChanged.notify_all();
}

bool TBufferRelay::TakeFull(TFull& Full) {
    std::unique_lock lock(FMutex);
    if (!WaitFor(lock, [this] { return !FFull.empty(); })) return false;
    // Taken from the front: buffers filled as A then B are drained as A then B.
    Full = FFull.front();
    FFull.pop_front();
    return true;
}

void TBufferRelay::PutEmpty(size_t Index) {
    {
        std::lock_guard lock(FMutex);
        FEmpty.push_back(Index);
    }
    FChanged.notify_all();
}

void TBufferRelay::WaitAllEmpty() {
    std::unique_lock lock(FMutex);
    // The result is ignored; when stopping it returns without every buffer empty, and a failure
    // raises. With 3 buffers it waits for FEmpty.size() == 3.
    WaitFor(lock, [this] { return FEmpty.size() == FBuffers.size(); });
}

}  // namespace vcl
