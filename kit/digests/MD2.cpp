// MD2: a byte-oriented digest over 16-byte blocks. Every block is mixed into a 48-byte state and
// folded into a 16-byte checksum, which is mixed in last as one more block.
#include "MD2.h"

#include <cstring>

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

}  // namespace

std::array<uint8_t, 16> ExtractDigestMD2(const void* Data, uint32_t Count) {
    const auto* bytes = static_cast<const uint8_t*>(Data);
    if (bytes == nullptr) Count = 0;

    uint8_t x[48] = {};
    uint8_t checksum[kBlockSize] = {};
    const size_t wholeBytes = Count - Count % kBlockSize;
    for (size_t offset = 0; offset < wholeBytes; offset += kBlockSize) {
        MixBlock(x, bytes + offset);
        FoldIntoChecksum(checksum, bytes + offset);
    }

    // n bytes of value n complete the last block; an aligned message gets a whole block of them.
    const size_t tail = Count % kBlockSize;
    uint8_t last[kBlockSize];
    if (tail != 0) std::memcpy(last, bytes + wholeBytes, tail);
    std::memset(last + tail, static_cast<int>(kBlockSize - tail), kBlockSize - tail);
    MixBlock(x, last);
    FoldIntoChecksum(checksum, last);
    MixBlock(x, checksum);

    std::array<uint8_t, 16> digest;
    std::memcpy(digest.data(), x, digest.size());
    return digest;
}

}  // namespace kx
