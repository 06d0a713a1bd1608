// The message framing shared by the digests that compress 64-byte blocks into 32-bit chaining
// words (MD4, MD5, SHA-1, RIPEMD-160). Internal to the digest files.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DigestContext.h"

#include "LoadStore.h"

namespace kx::detail {

constexpr size_t kDigestBlockSize = 64;

// The chaining values every one of these digests starts from (MD4 and MD5 take the first four).
constexpr std::array<uint32_t, 4> kInitialChaining4 = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
constexpr std::array<uint32_t, 5> kInitialChaining5 = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                                       0xC3D2E1F0};

// Folds `blockCount` consecutive 64-byte blocks into the chaining words.
template <size_t Words>
using TCompressBlocks = void (*)(std::array<uint32_t, Words>& state, const uint8_t* blocks,
                                 size_t blockCount);

// The framing as a running context: whole blocks go to the compression straight from the caller's
// memory; only a block split between pieces waits in the buffer. Final appends 80h, zeros and the
// 64-bit bit count in the digest's byte order (two blocks when the tail leaves fewer than 8 bytes
// for the count).
template <TByteOrder Order, size_t Words, TCompressBlocks<Words> Compress>
class TBlockDigestContext final : public TDigestContext {
public:
    explicit TBlockDigestContext(const std::array<uint32_t, Words>& initial) : state(initial) {}

    void Update(const void* data, size_t count) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (bytes == nullptr) return;
        total += count;
        if (buffered != 0) {
            const size_t take = std::min(kDigestBlockSize - buffered, count);
            std::memcpy(pending + buffered, bytes, take);
            buffered += take;
            bytes += take;
            count -= take;
            if (buffered < kDigestBlockSize) return;
            Compress(state, pending, 1);
            buffered = 0;
        }
        const size_t wholeBlocks = count / kDigestBlockSize;
        if (wholeBlocks != 0) Compress(state, bytes, wholeBlocks);
        buffered = count % kDigestBlockSize;
        if (buffered != 0) std::memcpy(pending, bytes + wholeBlocks * kDigestBlockSize, buffered);
    }

    void Final(uint8_t* digest) override {
        uint8_t last[2 * kDigestBlockSize] = {};
        if (buffered != 0) std::memcpy(last, pending, buffered);
        last[buffered] = 0x80;
        const size_t lastSize = buffered < kDigestBlockSize - 8 ? kDigestBlockSize : 2 * kDigestBlockSize;
        StoreWord<Order>(last + lastSize - 8, total * 8);
        Compress(state, last, lastSize / kDigestBlockSize);
        for (size_t i = 0; i < Words; ++i) StoreWord<Order>(digest + 4 * i, state[i]);
    }

private:
    std::array<uint32_t, Words> state;
    uint64_t total = 0;
    uint8_t pending[kDigestBlockSize];
    size_t buffered = 0;
};

// The whole digest of one buffer; an absent buffer holds no data, whatever the count says.
template <TByteOrder Order, size_t Words, TCompressBlocks<Words> Compress>
std::array<uint8_t, 4 * Words> DigestMessage(const void* data, uint32_t count,
                                             const std::array<uint32_t, Words>& initial) {
    TBlockDigestContext<Order, Words, Compress> context(initial);
    context.Update(data, count);
    std::array<uint8_t, 4 * Words> digest;
    context.Final(digest.data());
    return digest;
}

}  // namespace kx::detail
