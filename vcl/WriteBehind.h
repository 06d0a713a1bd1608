// Writing behind the caller: the caller hands bytes over and goes on with its work while a thread
// of this object's own writes them, in order, into a stream. A file written this way costs the
// caller the copy of its bytes, not the kernel's time in the write calls.
#pragma once

#include <cstddef>

#include "BufferRelay.h"
#include "Classes.h"

namespace vcl {

// Memory: BufferCount buffers of BufferSize bytes, whatever the total written; they may hold
// plain text and are wiped when the writer goes. The writer thread touches only those buffers and
// Target; the caller must leave Target alone until Finish returns or the writer is destroyed.
//
// A failure of Target (a full disk, a refused write) stops the writing and reaches the caller's
// thread as the very exception Target raised, from a later Write or from Finish. Destroyed without
// Finish (the caller failed or cancelled), the writer drops what it has not written yet and waits
// for its thread, so Target may be destroyed right after it.
class TWriteBehind {
public:
    TWriteBehind(TStream* Target, size_t BufferSize, size_t BufferCount = 2);
    ~TWriteBehind();
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    // Copies Count bytes into the buffers, waiting while all of them are still being written.
    void Write(const void* Data, size_t Count);
    // Writes what is left and waits until Target holds everything; the writing ends there.
    void Finish();

private:
    // With a buffer being filled: hands it to the thread.
    void Submit();

    TStream* FTarget;
    TBufferRelay FRelay;
    // The buffer the caller is filling, while FFilling.
    size_t FCurrent = 0, FCurrentSize = 0;
    bool FFilling = false;
};

}  // namespace vcl
