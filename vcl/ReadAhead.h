// Reading ahead of the caller: a thread of this object's own reads a stream into buffers, in
// order, while the caller works on the piece read before. A file read this way costs the caller
// its own work on the bytes, not the kernel's time in the read calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "BufferRelay.h"
#include "Classes.h"

namespace vcl {

// Reads Size bytes of Source from its position, in pieces of BufferSize bytes (the last one
// shorter). Memory: BufferCount buffers of BufferSize bytes, whatever Size; they may hold plain
// text and are wiped when the reader goes. The reader thread touches only those buffers and
// Source; the caller must leave Source alone until the reader is destroyed.
//
// A failure of Source (a read error, a file shorter than Size) stops the reading and reaches the
// caller's thread as the very exception Source raised, from Next. Destroyed before the end (the
// caller failed or cancelled), the reader finishes the read under way, if any, and waits for its
// thread, so Source may be destroyed right after it.
class TReadAhead {
public:
    TReadAhead(TStream* Source, int64_t Size, size_t BufferSize, size_t BufferCount = 2);

    // The next piece, Count bytes, waiting while it is still being read; the bytes stay the
    // caller's, to read or change, until the next call. Returns nullptr, Count 0, after Size bytes.
    uint8_t* Next(size_t& Count);

private:
    TStream* FSource;
    int64_t FSize, FHandedOut = 0;
    TBufferRelay FRelay;
    bool FHolding = false;  // the caller holds FHeld.Index
    TBufferRelay::TFull FHeld{};
};

}  // namespace vcl
