#include "WriteBehind.h"

#include <algorithm>
#include <cstring>

#include "SecureRandom.h"

namespace vcl {

TWriteBehind::TWriteBehind(TStream* Target, size_t BufferSize, size_t BufferCount)
    : FTarget(Target), FBufferSize(std::max<size_t>(BufferSize, 1)), FBuffers(std::max<size_t>(BufferCount, 1)) {
    for (size_t i = 0; i < FBuffers.size(); ++i) FFree.push_back(i);
    FThread = std::thread(&TWriteBehind::Run, this);
}

TWriteBehind::~TWriteBehind() {
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
    for (auto& buffer : FBuffers) SecureWipe(buffer);
}

// Takes the oldest full buffer and writes it; after a failure it only hands the buffers back, so
// that a caller waiting for one wakes to the failure.
void TWriteBehind::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FStopping || !FFull.empty(); });
        if (FStopping) return;
        const TFull full = FFull.front();
        FFull.pop_front();
        const bool failed = FFailure != nullptr;
        FWriting = true;
        lock.unlock();
        std::exception_ptr failure;
        if (!failed) {
            try {
                FTarget->WriteBuffer(FBuffers[full.Index].data(), static_cast<int32_t>(full.Size));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        FWriting = false;
        if (failure) FFailure = failure;
        FFree.push_back(full.Index);
        FChanged.notify_all();
    }
}

void TWriteBehind::RaiseFailure() {
    if (FFailure) std::rethrow_exception(FFailure);
}

void TWriteBehind::Submit() {
    if (!FFilling) return;
    FFilling = false;
    if (FCurrentSize == 0) {
        FFree.push_back(FCurrent);
        return;
    }
    FFull.push_back({FCurrent, FCurrentSize});
    FChanged.notify_all();
}

void TWriteBehind::Write(const void* Data, size_t Count) {
    const auto* bytes = static_cast<const uint8_t*>(Data);
    {
        std::lock_guard lock(FMutex);
        RaiseFailure();
    }
    while (Count != 0) {
        if (!FFilling) {
            std::unique_lock lock(FMutex);
            FChanged.wait(lock, [this] { return FFailure || !FFree.empty(); });
            RaiseFailure();
            FCurrent = FFree.back();
            FFree.pop_back();
            FCurrentSize = 0;
            FFilling = true;
        }
        std::vector<uint8_t>& buffer = FBuffers[FCurrent];
        if (buffer.empty()) buffer.resize(FBufferSize);  // only the buffers a write needs take memory
        const size_t n = std::min(Count, FBufferSize - FCurrentSize);
        std::memcpy(buffer.data() + FCurrentSize, bytes, n);
        FCurrentSize += n;
        bytes += n;
        Count -= n;
        if (FCurrentSize == FBufferSize) {
            std::lock_guard lock(FMutex);
            Submit();
        }
    }
}

void TWriteBehind::Finish() {
    {
        std::unique_lock lock(FMutex);
        Submit();
        FChanged.wait(lock, [this] { return FFull.empty() && !FWriting; });
        FStopping = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
    RaiseFailure();
}

}  // namespace vcl
