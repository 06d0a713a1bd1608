// A fixed set of buffers handed back and forth between the caller's thread and a thread of the
// relay's own: one side fills buffers, the other drains them, in the order they were filled. The
// writer behind the caller and the reader ahead of it are its two uses.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "AtomicFile.h"

namespace vcl {

// Memory: BufferCount buffers of BufferSize bytes, each allocated when first taken, at an address
// that is a multiple of BufferAlignment (what an atomic file's direct writes ask); they may hold plain text
// and are wiped when the relay goes.
//
// An exception from the thread's body ends the thread and is kept: every later wait on either side
// raises it (RaiseFailure), so the caller sees the very exception the thread met. Stop, or the
// destructor, wakes every wait with "stopping" and joins the thread; the owner's body must not
// touch anything the owner destroys before the relay.
class TBufferRelay {
public:
    static constexpr size_t BufferAlignment = TAtomicFileStream::DirectAlignment;
    TBufferRelay(size_t BufferSize, size_t BufferCount);
    ~TBufferRelay();
    TBufferRelay(const TBufferRelay&) = delete;
    TBufferRelay& operator=(const TBufferRelay&) = delete;

    // Runs Body on the relay's thread; once only.
    void Start(std::function<void()> Body);
    // Wakes every wait and joins the thread; the thread's failure, if any, stays to be raised.
    void Stop();

    struct TFull {
        size_t Index, Size;
    };
    // The filling side: an empty buffer to fill (false when stopping), then handed over full. A full
    // buffer of size 0 goes back to the empty ones.
    bool TakeEmpty(size_t& Index);
    void PutFull(size_t Index, size_t Size);
    // The draining side: the oldest full buffer (false when stopping), then handed back empty.
    bool TakeFull(TFull& Full);
    void PutEmpty(size_t Index);
    // Waits until every buffer is empty again: all that was filled has been drained.
    void WaitAllEmpty();

    uint8_t* Buffer(size_t Index) { return FBuffers[Index].data(); }
    size_t GetBufferSize() const { return FBufferSize; }

private:
    // With FMutex held: raises the thread's failure, if any.
    void RaiseFailure();
    // Waits for Ready or the end (stopping, or a failure, which it raises); false when stopping.
    bool WaitFor(std::unique_lock<std::mutex>& Lock, const std::function<bool()>& Ready);

    template <class T>
    struct TAligned {
        using value_type = T;
        TAligned() = default;
        template <class U>
        TAligned(const TAligned<U>&) {}
        T* allocate(size_t N) { return static_cast<T*>(::operator new(N * sizeof(T), std::align_val_t{BufferAlignment})); }
        void deallocate(T* P, size_t) { ::operator delete(P, std::align_val_t{BufferAlignment}); }
        bool operator==(const TAligned&) const { return true; }
    };
    size_t FBufferSize;
    std::vector<std::vector<uint8_t, TAligned<uint8_t>>> FBuffers;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<size_t> FEmpty;
    std::deque<TFull> FFull;  // oldest first
    bool FStopping = false;
    std::exception_ptr FFailure;
    std::thread FThread;
};

}  // namespace vcl
