/*
 * Copies the caller's bytes into relay buffers and hands each full buffer to a thread that writes
 * it to the target and returns it as empty. Write fills one buffer at a time, Submit hands over a
 * partly filled one, and Finish hands over the rest, waits and stops the relay.
 */
#include "WriteBehind.h"

#include <algorithm>
#include <cstring>

namespace vcl {

TWriteBehind::TWriteBehind(TStream* Target, size_t BufferSize, size_t BufferCount)
    : FTarget(Target), FRelay(BufferSize, BufferCount) {
    FRelay.Start([this] {
        TBufferRelay::TFull full{};
        // The thread runs until TakeFull returns false, giving each written buffer back so Write
        // can refill it.
        while (FRelay.TakeFull(full)) {
            FTarget->WriteBuffer(FRelay.Buffer(full.Index), static_cast<int32_t>(full.Size));
            FRelay.PutEmpty(full.Index);
        }
    });
}

// The relay's destructor drops what is not written yet and waits for the thread.
TWriteBehind::~TWriteBehind() = default;

void TWriteBehind::Submit() {
    if (!FFilling) return;
    FFilling = false;
    FRelay.PutFull(FCurrent, FCurrentSize);
}

void TWriteBehind::Write(const void* Data, size_t Count) {
    const auto* bytes = static_cast<const uint8_t*>(Data);
    const size_t bufferSize = FRelay.GetBufferSize();
    while (Count != 0) {
        if (!FFilling) {
            FRelay.TakeEmpty(FCurrent);  // stops only in Finish and the destructor, after every Write
            FCurrentSize = 0;
            FFilling = true;
        }
        // With bufferSize 4096, FCurrentSize 4000 and Count 300, n is 96; the buffer is submitted
        // and the next pass takes a fresh one for the other 204.
        const size_t n = std::min(Count, bufferSize - FCurrentSize);
        std::memcpy(FRelay.Buffer(FCurrent) + FCurrentSize, bytes, n);
        FCurrentSize += n;
        bytes += n;
        Count -= n;
        if (FCurrentSize == bufferSize) Submit();
    }
}

void TWriteBehind::Finish() {
    // A partly filled buffer is submitted first, or its bytes would never reach Target.
    Submit();
    FRelay.WaitAllEmpty();
    FRelay.Stop();
}

}  // namespace vcl
