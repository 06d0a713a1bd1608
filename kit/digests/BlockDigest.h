// The message framing shared by the digests that compress blocks of sixteen chaining-sized words:
// 64-byte blocks into 32-bit words (MD4, MD5, SHA-1, RIPEMD-160, SHA-224, SHA-256) and 128-byte
// blocks into 64-bit words (SHA-384, SHA-512). Internal to the digest files.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "DigestContext.h"

#include "LoadStore.h"

namespace kx::detail {

// A block holds sixteen words; the bit count at its end takes two.
template <class Word>
constexpr size_t kBlockSizeOf = 16 * sizeof(Word);
constexpr size_t kDigestBlockSize = kBlockSizeOf<uint32_t>;

// The chaining values every one of the 32-bit digests of the MD family starts from (MD4 and MD5
// take the first four).
constexpr std::array<uint32_t, 4> kInitialChaining4 = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
constexpr std::array<uint32_t, 5> kInitialChaining5 = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                                       0xC3D2E1F0};

// Folds `blockCount` consecutive blocks into the chaining words.
template <class Word, size_t Words>
using TCompressWords = void (*)(std::array<Word, Words>& state, const uint8_t* blocks, size_t blockCount);
template <size_t Words>
using TCompressBlocks = TCompressWords<uint32_t, Words>;

// The framing as a running context: whole blocks go to the compression straight from the caller's
// memory; only a block split between pieces waits in the buffer. Final appends 80h, zeros and the
// bit count in the digest's byte order, in two words (two blocks when the tail leaves no room for
// them), and gives the first OutWords chaining words: fewer than all of them for the digests
// that are shortened forms of a longer one.
template <class Word, TByteOrder Order, size_t Words, TCompressWords<Word, Words> Compress, size_t OutWords = Words>
class TWordDigestContext final : public TDigestContext {
    static constexpr size_t kBlock = kBlockSizeOf<Word>;
    static constexpr size_t kCountSize = 2 * sizeof(Word);
    // With 64-bit words the count's upper word comes first, which only a big-endian digest has.
    static_assert(sizeof(Word) == 4 || Order == TByteOrder::BigEndian);

public:
    explicit TWordDigestContext(const std::array<Word, Words>& initial) : state(initial) {}

    void Update(const void* data, size_t count) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (bytes == nullptr) return;
        total += count;
        if (buffered != 0) {
            const size_t take = std::min(kBlock - buffered, count);
            std::memcpy(pending + buffered, bytes, take);
            buffered += take;
            bytes += take;
            count -= take;
            if (buffered < kBlock) return;
            Compress(state, pending, 1);
            buffered = 0;
        }
        const size_t wholeBlocks = count / kBlock;
        if (wholeBlocks != 0) Compress(state, bytes, wholeBlocks);
        buffered = count % kBlock;
        if (buffered != 0) std::memcpy(pending, bytes + wholeBlocks * kBlock, buffered);
    }

    void Final(uint8_t* digest) override {
        uint8_t last[2 * kBlock] = {};
        if (buffered != 0) std::memcpy(last, pending, buffered);
        last[buffered] = 0x80;
        const size_t lastSize = buffered < kBlock - kCountSize ? kBlock : 2 * kBlock;
        if constexpr (sizeof(Word) == 8) StoreWord<Order>(last + lastSize - 16, total >> 61);
        StoreWord<Order>(last + lastSize - 8, total * 8);
        Compress(state, last, lastSize / kBlock);
        for (size_t i = 0; i < OutWords; ++i) StoreWord<Order>(digest + sizeof(Word) * i, state[i]);
    }

private:
    std::array<Word, Words> state;
    uint64_t total = 0;
    uint8_t pending[kBlock];
    size_t buffered = 0;
};

template <TByteOrder Order, size_t Words, TCompressBlocks<Words> Compress>
using TBlockDigestContext = TWordDigestContext<uint32_t, Order, Words, Compress>;

// The whole digest of one buffer; an absent buffer holds no data, whatever the count says.
template <class Word, TByteOrder Order, size_t Words, TCompressWords<Word, Words> Compress, size_t OutWords = Words>
std::array<uint8_t, sizeof(Word) * OutWords> DigestWords(const void* data, uint32_t count,
                                                            const std::array<Word, Words>& initial) {
    TWordDigestContext<Word, Order, Words, Compress, OutWords> context(initial);
    context.Update(data, count);
    std::array<uint8_t, sizeof(Word) * OutWords> digest;
    context.Final(digest.data());
    return digest;
}

template <TByteOrder Order, size_t Words, TCompressBlocks<Words> Compress>
std::array<uint8_t, 4 * Words> DigestMessage(const void* data, uint32_t count,
                                             const std::array<uint32_t, Words>& initial) {
    return DigestWords<uint32_t, Order, Words, Compress>(data, count, initial);
}

}  // namespace kx::detail
