// Word loads and stores, and the message framing shared by the digests that compress 64-byte
// blocks into 32-bit chaining words (MD4, MD5, SHA-1, RIPEMD-160). Internal to the digest files.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kx::detail {

enum class TByteOrder { LittleEndian, BigEndian };

// memcpy keeps the loads legal at any alignment; compilers turn it into one move (and a bswap
// where the order differs from the machine's).
template <TByteOrder Order>
inline uint32_t LoadWord(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    constexpr bool swap = (Order == TByteOrder::BigEndian) != (std::endian::native == std::endian::big);
    return swap ? __builtin_bswap32(v) : v;
}

template <TByteOrder Order>
inline void StoreWord(uint8_t* p, uint32_t v) {
    constexpr bool swap = (Order == TByteOrder::BigEndian) != (std::endian::native == std::endian::big);
    if (swap) v = __builtin_bswap32(v);
    std::memcpy(p, &v, sizeof v);
}

template <TByteOrder Order>
inline void StoreLength(uint8_t* p, uint64_t bitCount) {
    const auto low = static_cast<uint32_t>(bitCount), high = static_cast<uint32_t>(bitCount >> 32);
    StoreWord<Order>(p, Order == TByteOrder::LittleEndian ? low : high);
    StoreWord<Order>(p + 4, Order == TByteOrder::LittleEndian ? high : low);
}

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
    StoreLength<Order>(last + lastSize - 8, uint64_t{count} * 8);
    Compress(state, last, lastSize / kDigestBlockSize);

    std::array<uint8_t, 4 * Words> digest;
    for (size_t i = 0; i < Words; ++i) StoreWord<Order>(digest.data() + 4 * i, state[i]);
    return digest;
}

}  // namespace kx::detail
