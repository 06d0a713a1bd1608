// Runs of independent 8-byte blocks for the ciphers that also have code for groups of them (vector
// code, or several blocks side by side): the one loop that sends whole groups to that code where it
// applies and the rest to the block function, and CBC decryption through such a run.
#pragma once

#include <cstdint>

namespace kx {

using BlockFunction = void (*)(const void* ExtKey, void* Block);
using BlockRunFunction = void (*)(const void* ExtKey, const void* In, void* Out, uint32_t Count);
// GroupCount whole groups from In to Out, In itself or apart.
using BlockGroupFunction = void (*)(const uint8_t* ExtKey, const uint8_t* In, uint8_t* Out, uint32_t GroupCount);

// A cipher's vector code: groups of Blocks blocks in either direction.
struct TBlockGroups {
    uint32_t blocks;
    BlockGroupFunction encrypt;
    BlockGroupFunction decrypt;
};

// Count blocks from In to Out, In itself or apart: whole groups through Groups, which is null
// where the processor lacks their instructions, and the blocks after them one by one through Block.
void RunBlocks(const TBlockGroups* Groups, bool Encrypting, BlockFunction Block, const void* ExtKey, const void* In,
               void* Out, uint32_t Count);

// CBC decryption of Count blocks from In to Out, In itself or apart, through Decrypt, a run of
// independent blocks: each piece is decrypted from a copy of its ciphertext, which then supplies
// the chaining values, so Out may overwrite In. Vector holds the chaining value on entry and the
// last ciphertext block on return.
void CBCDecryptThroughRun(BlockRunFunction Decrypt, const void* ExtKey, const void* In, void* Out, uint32_t Count,
                          void* Vector);

}  // namespace kx
