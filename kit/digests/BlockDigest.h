// The message framing shared by the digests that compress 64-byte blocks into 32-bit chaining
// words (MD4, MD5, SHA-1, RIPEMD-160). Internal to the digest files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The whole digest of one buffer: whole blocks go to the compression straight from the caller's
// memory; only the tail is copied, followed by 80h, zeros and the 64-bit bit count in the digest's
// byte order (two blocks when the tail leaves fewer than 8 bytes for the count). An absent buffer
// holds no data, whatever the count says.
template <TByteOrder Order, size_t Words, TCompressBlocks<Words> Compress>
std::array<uint8_t, 4 * Words> DigestMessage(const void* data, uint32_t count,
                                             std::array<uint32_t, Words> state) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr) count = 0;

    const size_t wholeBlocks = count / kDigestBlockSize;
    if (wholeBlocks != 0) Compress(state, bytes, wholeBlocks);

    const size_t tail = count % kDigestBlockSize;
    uint8_t last[2 * kDigestBlockSize] = {};
    if (tail != 0) std::memcpy(last, bytes + wholeBlocks * kDigestBlockSize, tail);
    last[tail] = 0x80;
    const size_t lastSize = tail < kDigestBlockSize - 8 ? kDigestBlockSize : 2 * kDigestBlockSize;
    StoreWord<Order>(last + lastSize - 8, uint64_t{count} * 8);
    Compress(state, last, lastSize / kDigestBlockSize);

    std::array<uint8_t, 4 * Words> digest;
    for (size_t i = 0; i < Words; ++i) StoreWord<Order>(digest.data() + 4 * i, state[i]);
    return digest;
}

}  // namespace kx::detail
