/*
 * A producer thread started in the constructor reads Source in order into empty relay buffers and
 * passes each on as full. Next takes the full buffers on the caller's side and returns the one it
 * held on the following call.
 */
#include "ReadAhead.h"

#include <algorithm>

namespace vcl {

TReadAhead::TReadAhead(TStream* Source, int64_t Size, size_t BufferSize, size_t BufferCount)
    : FSource(Source), FSize(Size), FRelay(BufferSize, BufferCount) {
    FRelay.Start([this] {
        const auto pieceSize = static_cast<int64_t>(FRelay.GetBufferSize());
        for (int64_t done = 0; done < FSize;) {
            size_t index = 0;
            if (!FRelay.TakeEmpty(index)) return;
            const auto n = static_cast<size_t>(std::min(pieceSize, FSize - done));
            FSource->ReadBuffer(FRelay.Buffer(index), static_cast<int32_t>(n));
            FRelay.PutFull(index, n);
            done += static_cast<int64_t>(n);
        }
    });
}

uint8_t* TReadAhead::Next(size_t& Count) {
    if (FHolding) {
        FHolding = false;
        FRelay.PutEmpty(FHeld.Index);
    }
    Count = 0;
    // Once FHandedOut reaches FSize, Next returns without waiting on the relay.
    if (FHandedOut == FSize) return nullptr;
    FRelay.TakeFull(FHeld);  // stops only in the destructor
    FHolding = true;
    FHandedOut += static_cast<int64_t>(FHeld.Size);
    Count = FHeld.Size;
    return FRelay.Buffer(FHeld.Index);
}

}  // namespace vcl
