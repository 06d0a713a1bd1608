// The shared loops of runs of blocks; see BlockRuns.h.
#include "BlockRuns.h"

#include <algorithm>
#include <cstring>

namespace kx {
namespace {

constexpr uint32_t kBlockByteLen = 8;
// Blocks per piece of CBC decryption: whole groups of every cipher's vector code, and a copy of
// the ciphertext that stays in the first-level cache.
constexpr uint32_t kPieceBlocks = 128;

}  // namespace

void RunBlocks(const TBlockGroups* Groups, bool Encrypting, BlockFunction Block, const void* ExtKey, const void* In,
               void* Out, uint32_t Count) {
    const auto* in = static_cast<const uint8_t*>(In);
    auto* out = static_cast<uint8_t*>(Out);
    if (Groups && Count >= Groups->blocks) {
        const uint32_t groups = Count / Groups->blocks, blocks = groups * Groups->blocks;
        (Encrypting ? Groups->encrypt : Groups->decrypt)(static_cast<const uint8_t*>(ExtKey), in, out, groups);
        in += kBlockByteLen * blocks;
        out += kBlockByteLen * blocks;
        Count -= blocks;
    }
    for (; Count != 0; --Count, in += kBlockByteLen, out += kBlockByteLen) {
        if (out != in) std::memcpy(out, in, kBlockByteLen);
        Block(ExtKey, out);
    }
}

void CBCDecryptThroughRun(BlockRunFunction Decrypt, const void* ExtKey, const void* In, void* Out, uint32_t Count,
                          void* Vector) {
    const auto* in = static_cast<const uint8_t*>(In);
    auto* out = static_cast<uint8_t*>(Out);
    // The chaining value, then the piece's ciphertext: block n of the piece is XORed with the block
    // before it here.
    uint8_t chain[kBlockByteLen * (kPieceBlocks + 1)];
    std::memcpy(chain, Vector, kBlockByteLen);
    while (Count != 0) {
        const uint32_t blocks = std::min(Count, kPieceBlocks), bytes = kBlockByteLen * blocks;
        std::memcpy(chain + kBlockByteLen, in, bytes);
        Decrypt(ExtKey, chain + kBlockByteLen, out, blocks);
        for (uint32_t i = 0; i < bytes; i += kBlockByteLen) {
            uint64_t plain, previous;
            std::memcpy(&plain, out + i, kBlockByteLen);
            std::memcpy(&previous, chain + i, kBlockByteLen);
            plain ^= previous;
            std::memcpy(out + i, &plain, kBlockByteLen);
        }
        std::memcpy(chain, chain + bytes, kBlockByteLen);
        in += bytes;
        out += bytes;
        Count -= blocks;
    }
    std::memcpy(Vector, chain, kBlockByteLen);
}

}  // namespace kx
