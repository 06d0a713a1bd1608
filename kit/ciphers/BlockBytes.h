// Small helpers of the block ciphers' data paths: CBC chaining in a cipher's working form, and
// expressions kept in the grouping they are written in. Loads and stores are in LoadStore.h.
#pragma once

#include <cstdint>

#include "LoadStore.h"

namespace kx {

// CBC encryption of Count whole blocks from In to Out, which is In itself or a buffer apart from
// it (each block is read before its result is written); Vector holds the chaining value on entry
// and the last ciphertext block on return. Load turns 8 bytes into the cipher's working halves, Encrypt
// runs its rounds and Store writes the halves back, with Load(Store(x)) == x. Load only moves
// bits, so XOR commutes with it and the chaining value can stay in working form in registers: from
// one block to the next there are only the rounds and one XOR, no memory and no byte swapping.
template <class Load, class Encrypt, class Store>
inline void CBCEncryptHalves(const uint8_t* in, uint8_t* out, uint32_t count, uint8_t* vector, Load load,
                             Encrypt encrypt, Store store) {
    BlockHalves chain = load(vector);
    for (uint32_t n = 0; n < count; ++n, in += 8, out += 8) {
        const BlockHalves plain = load(in);
        chain.first ^= plain.first;
        chain.second ^= plain.second;
        chain = encrypt(chain);
        store(out, chain);
    }
    store(vector, chain);
}

// The same for a cipher whose working halves are the block's two 32-bit words in Order, over the
// caller's untyped buffers.
template <TByteOrder Order, class Encrypt>
inline void CBCEncryptWords(const void* in, void* out, uint32_t count, void* vector, Encrypt encrypt) {
    constexpr bool big = Order == TByteOrder::BigEndian;
    CBCEncryptHalves(
        static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out), count, static_cast<uint8_t*>(vector),
        big ? LoadBigEndianHalves : LoadLittleEndianHalves, encrypt, [](uint8_t* bytes, BlockHalves h) {
            if constexpr (big)
                StoreBigEndianHalves(bytes, h);
            else
                StoreLittleEndianHalves(bytes, h);
        });
}

// Returns Value through an empty asm the compiler cannot see into, so an expression keeps the
// grouping it is written in. The compiler otherwise turns trees of XORs into chains, and a cipher
// whose rounds run one after another is limited by that chain's length.
template <class Word>
inline Word Opaque(Word Value) {
    asm("" : "+r"(Value));
    return Value;
}

}  // namespace kx
