// MD2: a byte-oriented digest over 16-byte blocks. Every block is mixed into a 48-byte state and
// folded into a 16-byte checksum, which is mixed in last as one more block.
#include "MD2.h"

#include <algorithm>
#include <cstring>

#include "DigestContext.h"

#include "MD2Tables.h"

namespace kx {
namespace {

constexpr size_t kBlockSize = 16;
constexpr uint32_t kPasses = 18;

using detail::MD2PiSubst;

// The passes are one chain of 864 table look-ups, each waiting on the one before, so the chain's
// step is the whole cost. This table holds, for each value v, the address of entry S[v] rather than
// S[v] itself: on a 2048-byte boundary, the address of entry S[t] ^ x is that of S[t] XOR 8x, so a
// step is one load from an address already in a register (the quickest load there is) and one XOR,
// where an index into S needs the address computed first. The state byte is bits 3..10 of it.
struct alignas(2048) TLinks {
    uintptr_t To[256];
};

const TLinks& Links() {
    static const TLinks links = [](const TLinks& self) {
        TLinks made;
        for (size_t v = 0; v < 256; ++v) made.To[v] = reinterpret_cast<uintptr_t>(&self.To[MD2PiSubst[v]]);
        return made;
    }(links);
    return links;
}

// State bytes 16..31 take the block and 32..47 the XOR of block and digest bytes; then the passes
// run the substitution over all 48 bytes, the running byte chaining them (held as its entry's address).
void MixBlock(uint8_t (&x)[48], const uint8_t* block) {
    for (size_t j = 0; j < kBlockSize; ++j) {
        x[16 + j] = block[j];
        x[32 + j] = static_cast<uint8_t>(x[j] ^ block[j]);
    }
    const uintptr_t base = reinterpret_cast<uintptr_t>(Links().To);
    uintptr_t t = base;
    for (uint32_t pass = 0; pass < kPasses; ++pass) {
#pragma GCC unroll 8
        for (uint8_t& byte : x) {
            t = *reinterpret_cast<const uintptr_t*>(t) ^ (uintptr_t{byte} << 3);
            byte = static_cast<uint8_t>(t >> 3);
        }
        t = base + ((t - base + 8 * uintptr_t{pass}) & 0x7F8);
    }
}

// Each checksum byte is XORed with the substitution of the block byte and the previous checksum
// byte (the last one of the previous block for the first), as RFC 1319's code has it.
void FoldIntoChecksum(uint8_t (&checksum)[16], const uint8_t* block) {
    uint8_t previous = checksum[kBlockSize - 1];
    for (size_t j = 0; j < kBlockSize; ++j) previous = checksum[j] ^= MD2PiSubst[block[j] ^ previous];
}

// The running state: whole blocks are mixed straight from the caller's memory; a block split
// between pieces waits in the buffer.
class TMD2Context final : public TDigestContext {
public:
    void Update(const void* Data, size_t Count) override {
        const auto* bytes = static_cast<const uint8_t*>(Data);
        if (bytes == nullptr) return;
        if (buffered != 0) {
            const size_t take = std::min(kBlockSize - buffered, Count);
            std::memcpy(pending + buffered, bytes, take);
            buffered += take;
            bytes += take;
            Count -= take;
            if (buffered < kBlockSize) return;
            MixAndFold(pending);
            buffered = 0;
        }
        for (; Count >= kBlockSize; bytes += kBlockSize, Count -= kBlockSize) MixAndFold(bytes);
        buffered = Count;
        if (Count != 0) std::memcpy(pending, bytes, Count);
    }

    // n bytes of value n complete the last block; an aligned message gets a whole block of them.
    void Final(uint8_t* Digest) override {
        std::memset(pending + buffered, static_cast<int>(kBlockSize - buffered), kBlockSize - buffered);
        MixAndFold(pending);
        MixBlock(x, checksum);
        std::memcpy(Digest, x, kBlockSize);
    }

private:
    void MixAndFold(const uint8_t* block) {
        MixBlock(x, block);
        FoldIntoChecksum(checksum, block);
    }

    uint8_t x[48] = {};
    uint8_t checksum[kBlockSize] = {};
    uint8_t pending[kBlockSize];
    size_t buffered = 0;
};

}  // namespace

std::unique_ptr<TDigestContext> NewDigestContextMD2() { return std::make_unique<TMD2Context>(); }

std::array<uint8_t, 16> ExtractDigestMD2(const void* Data, uint32_t Count) {
    TMD2Context context;
    context.Update(Data, Count);
    std::array<uint8_t, 16> digest;
    context.Final(digest.data());
    return digest;
}

}  // namespace kx
