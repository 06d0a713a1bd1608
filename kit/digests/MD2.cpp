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

// State bytes 16..31 take the block and 32..47 the XOR of block and digest bytes; then the passes
// run the substitution over all 48 bytes, the running byte chaining them.
void MixBlock(uint8_t (&x)[48], const uint8_t* block) {
    for (size_t j = 0; j < kBlockSize; ++j) {
        x[16 + j] = block[j];
        x[32 + j] = static_cast<uint8_t>(x[j] ^ block[j]);
    }
    uint32_t t = 0;
    for (uint32_t pass = 0; pass < kPasses; ++pass) {
        for (uint8_t& byte : x) t = byte ^= MD2PiSubst[t];
        t = (t + pass) & 0xFF;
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
