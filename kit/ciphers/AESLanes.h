// The loops of the AES instruction paths over independent blocks (ECB both ways, CBC decryption),
// written once for any register width: a register type V holds V::Blocks blocks side by side, and
// one instruction runs a round on all of them. Internal to AESInstructions.cpp (128-bit registers,
// the AES instructions) and AESVectorInstructions.cpp (512-bit registers, VAES); each defines
// KX_AES_LANES_TARGET, the instruction sets of its path, before including this file.
//
// Everything here has internal linkage on purpose: each of the two files compiles its own copy for
// its own instruction set, so the 128-bit loops that finish the wide path's last blocks never take
// the place of the plain path's ones on a processor without the wider instructions.
//
// A round instruction's result is ready only some cycles after it starts, and the unit takes a new
// one every cycle or two: eight registers are in flight at once, so the unit never waits for one.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "AESPaths.h"

#ifndef KX_AES_LANES_TARGET
#error "define KX_AES_LANES_TARGET, the instruction sets of the including path, first"
#endif

namespace kx {
namespace {

constexpr size_t kLanes = 8;

KX_AES_LANES_TARGET inline __m128i LoadBlock(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
KX_AES_LANES_TARGET inline void StoreBlock(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// One block per register: the AES instructions themselves.
struct TBlockLane {
    using T = __m128i;
    static constexpr size_t Blocks = 1;
    KX_AES_LANES_TARGET static T Load(const uint8_t* p) { return LoadBlock(p); }
    KX_AES_LANES_TARGET static void Store(uint8_t* p, T v) { StoreBlock(p, v); }
    KX_AES_LANES_TARGET static T Broadcast(const uint8_t* block) { return LoadBlock(block); }
    KX_AES_LANES_TARGET static T Xor(T a, T b) { return _mm_xor_si128(a, b); }
    KX_AES_LANES_TARGET static T Encrypt(T v, T key) { return _mm_aesenc_si128(v, key); }
    KX_AES_LANES_TARGET static T EncryptLast(T v, T key) { return _mm_aesenclast_si128(v, key); }
    KX_AES_LANES_TARGET static T Decrypt(T v, T key) { return _mm_aesdec_si128(v, key); }
    KX_AES_LANES_TARGET static T DecryptLast(T v, T key) { return _mm_aesdeclast_si128(v, key); }
    // The blocks that precede v's in a run whose block before v's first is Previous, and v's last.
    KX_AES_LANES_TARGET static T ShiftIn(__m128i previous, T) { return previous; }
    KX_AES_LANES_TARGET static __m128i LastBlock(T v) { return v; }
};

// The round keys of one direction in registers, each in every block of V, for a fixed round count
// so the rounds unroll.
template <class V, int Rounds>
struct TRoundKeys {
    typename V::T k[Rounds + 1];
    KX_AES_LANES_TARGET explicit TRoundKeys(const uint8_t (*keys)[16]) {
        for (int i = 0; i <= Rounds; ++i) k[i] = V::Broadcast(keys[i]);
    }
};

// N registers through all rounds, round by round across the registers.
template <class V, bool Encrypting, int Rounds, size_t N>
KX_AES_LANES_TARGET inline void CipherLanes(const TRoundKeys<V, Rounds>& keys, typename V::T (&b)[N]) {
    for (size_t j = 0; j < N; ++j) b[j] = V::Xor(b[j], keys.k[0]);
#pragma GCC unroll 14
    for (int i = 1; i < Rounds; ++i)
        for (size_t j = 0; j < N; ++j) b[j] = Encrypting ? V::Encrypt(b[j], keys.k[i]) : V::Decrypt(b[j], keys.k[i]);
    for (size_t j = 0; j < N; ++j)
        b[j] = Encrypting ? V::EncryptLast(b[j], keys.k[Rounds]) : V::DecryptLast(b[j], keys.k[Rounds]);
}

// As many runs of N registers as Count blocks fill, advancing In and Out past them; returns the
// blocks left.
template <class V, bool Encrypting, int Rounds, size_t N>
KX_AES_LANES_TARGET inline size_t BlockGroups(const TRoundKeys<V, Rounds>& keys, const uint8_t*& in, uint8_t*& out,
                                              size_t count) {
    constexpr size_t width = V::Blocks * AESBlockByteLen, step = N * width;
    for (; count >= N * V::Blocks; count -= N * V::Blocks, in += step, out += step) {
        typename V::T b[N];
        for (size_t j = 0; j < N; ++j) b[j] = V::Load(in + j * width);
        CipherLanes<V, Encrypting>(keys, b);
        for (size_t j = 0; j < N; ++j) V::Store(out + j * width, b[j]);
    }
    return count;
}

// Count independent blocks: eight registers at a time, then one; blocks too few to fill one wide
// register go through the one-block loops.
template <class V, int Rounds, bool Encrypting>
KX_AES_LANES_TARGET void RunBlocks(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
    const TRoundKeys<V, Rounds> keys(Encrypting ? key.Encrypt : key.Decrypt);
    count = BlockGroups<V, Encrypting, Rounds, kLanes>(keys, in, out, count);
    count = BlockGroups<V, Encrypting, Rounds, 1>(keys, in, out, count);
    if constexpr (V::Blocks > 1)
        if (count != 0) RunBlocks<TBlockLane, Rounds, Encrypting>(key, in, out, count);
}

// Each plaintext block is its decrypted ciphertext XOR the ciphertext before it, so the decryptions
// are independent and run like ECB's. Every ciphertext a group needs is loaded before any result is
// stored, since in place the stores overwrite them; the one before the group stays in Previous.
template <class V, int Rounds, size_t N>
KX_AES_LANES_TARGET inline size_t CBCDecryptGroups(const TRoundKeys<V, Rounds>& keys, const uint8_t*& in, uint8_t*& out,
                                                   size_t count, __m128i& previous) {
    constexpr size_t width = V::Blocks * AESBlockByteLen, step = N * width;
    for (; count >= N * V::Blocks; count -= N * V::Blocks, in += step, out += step) {
        typename V::T b[N], chain[N];
        for (size_t j = 0; j < N; ++j) b[j] = V::Load(in + j * width);
        chain[0] = V::ShiftIn(previous, b[0]);
        for (size_t j = 1; j < N; ++j) chain[j] = V::Load(in + j * width - AESBlockByteLen);
        previous = V::LastBlock(b[N - 1]);
        CipherLanes<V, false>(keys, b);
        for (size_t j = 0; j < N; ++j) V::Store(out + j * width, V::Xor(b[j], chain[j]));
    }
    return count;
}

template <class V, int Rounds>
KX_AES_LANES_TARGET void RunCBCDecrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count,
                                       uint8_t* vector) {
    const TRoundKeys<V, Rounds> keys(key.Decrypt);
    __m128i previous = LoadBlock(vector);
    count = CBCDecryptGroups<V, Rounds, kLanes>(keys, in, out, count, previous);
    count = CBCDecryptGroups<V, Rounds, 1>(keys, in, out, count, previous);
    StoreBlock(vector, previous);
    if constexpr (V::Blocks > 1)
        if (count != 0) RunCBCDecrypt<TBlockLane, Rounds>(key, in, out, count, vector);
}

// Calls Run with the round count as a constant, chosen once per call, so each loop above unrolls.
template <class F>
void ByRounds(const AESExtendedKey& key, F run) {
    switch (key.Rounds) {
        case 10: return run(std::integral_constant<int, 10>{});
        case 12: return run(std::integral_constant<int, 12>{});
        default: return run(std::integral_constant<int, 14>{});
    }
}

// The independent-block calls of a path on registers V.
template <class V>
struct TLaneCalls {
    static void Encrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
        ByRounds(key, [&](auto rounds) { RunBlocks<V, rounds.value, true>(key, in, out, count); });
    }
    static void Decrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
        ByRounds(key, [&](auto rounds) { RunBlocks<V, rounds.value, false>(key, in, out, count); });
    }
    static void CBCDecrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
        ByRounds(key, [&](auto rounds) { RunCBCDecrypt<V, rounds.value>(key, in, out, count, vector); });
    }
};

}  // namespace
}  // namespace kx
