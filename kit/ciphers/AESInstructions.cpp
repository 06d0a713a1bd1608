// The AES path on the processor's AES instructions, beside the portable one in AESPortable.cpp.
// One instruction is a whole round, but its result is ready only some cycles later: independent
// blocks (ECB, CBC decryption) therefore go eight at a time, so that eight rounds are in flight
// where one would leave the unit idle. CBC encryption chains every block on the one before and
// runs one at a time, as it must.
#include "AESPaths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "CPUFeatures.h"

namespace kx {
namespace {

#define KX_AES_TARGET [[gnu::target("aes,sse2")]]

constexpr size_t kLanes = 8;

inline __m128i LoadBlock(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StoreBlock(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The round keys of one direction in registers, for a fixed round count so the rounds unroll.
template <int Rounds>
struct TRoundKeys {
    __m128i k[Rounds + 1];
    KX_AES_TARGET explicit TRoundKeys(const uint8_t (*keys)[16]) {
        for (int i = 0; i <= Rounds; ++i) k[i] = LoadBlock(keys[i]);
    }
};

// One inner round, and the last round (without MixColumns), in either direction.
template <bool Encrypting>
KX_AES_TARGET inline __m128i Round(__m128i block, __m128i key) {
    return Encrypting ? _mm_aesenc_si128(block, key) : _mm_aesdec_si128(block, key);
}

template <bool Encrypting>
KX_AES_TARGET inline __m128i LastRound(__m128i block, __m128i key) {
    return Encrypting ? _mm_aesenclast_si128(block, key) : _mm_aesdeclast_si128(block, key);
}

// N blocks through all rounds, round by round across the blocks.
template <bool Encrypting, int Rounds, size_t N>
KX_AES_TARGET inline void CipherLanes(const TRoundKeys<Rounds>& keys, __m128i (&b)[N]) {
    for (size_t j = 0; j < N; ++j) b[j] = _mm_xor_si128(b[j], keys.k[0]);
#pragma GCC unroll 14
    for (int i = 1; i < Rounds; ++i)
        for (size_t j = 0; j < N; ++j) b[j] = Round<Encrypting>(b[j], keys.k[i]);
    for (size_t j = 0; j < N; ++j) b[j] = LastRound<Encrypting>(b[j], keys.k[Rounds]);
}

// Count independent blocks: eight at a time, then one at a time.
template <int Rounds, bool Encrypting>
KX_AES_TARGET void RunBlocks(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
    const TRoundKeys<Rounds> keys(Encrypting ? key.Encrypt : key.Decrypt);
    constexpr size_t step = kLanes * AESBlockByteLen;
    for (; count >= kLanes; count -= kLanes, in += step, out += step) {
        __m128i b[kLanes];
        for (size_t j = 0; j < kLanes; ++j) b[j] = LoadBlock(in + j * AESBlockByteLen);
        CipherLanes<Encrypting>(keys, b);
        for (size_t j = 0; j < kLanes; ++j) StoreBlock(out + j * AESBlockByteLen, b[j]);
    }
    for (; count != 0; --count, in += AESBlockByteLen, out += AESBlockByteLen) {
        __m128i b[1] = {LoadBlock(in)};
        CipherLanes<Encrypting>(keys, b);
        StoreBlock(out, b[0]);
    }
}

// The chain is the whole cost here, so nothing but the rounds stays on it: the last round ends by
// adding its key, and adding the next plaintext block and the first round key to that key instead
// gives the next block's first-round input straight from the same rounds, beside the ciphertext.
template <int Rounds>
KX_AES_TARGET void RunCBCEncrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count,
                                 uint8_t* vector) {
    if (count == 0) return;
    const TRoundKeys<Rounds> keys(key.Encrypt);
    const __m128i first = keys.k[0], last = keys.k[Rounds];
    __m128i state = _mm_xor_si128(LoadBlock(vector), _mm_xor_si128(LoadBlock(in), first)), cipher;
    for (;; in += AESBlockByteLen, out += AESBlockByteLen) {
#pragma GCC unroll 14
        for (int i = 1; i < Rounds; ++i) state = _mm_aesenc_si128(state, keys.k[i]);
        cipher = _mm_aesenclast_si128(state, last);
        StoreBlock(out, cipher);
        if (--count == 0) break;
        state = _mm_aesenclast_si128(state, _mm_xor_si128(last, _mm_xor_si128(LoadBlock(in + AESBlockByteLen), first)));
    }
    StoreBlock(vector, cipher);
}

// Each plaintext block is its decrypted ciphertext XOR the ciphertext before it, so the
// decryptions are independent and run eight at a time like ECB. The ciphertext blocks stay in
// registers, loaded before any result is stored: in place, the stores overwrite them.
template <int Rounds>
KX_AES_TARGET void RunCBCDecrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count,
                                 uint8_t* vector) {
    const TRoundKeys<Rounds> keys(key.Decrypt);
    __m128i previous = LoadBlock(vector);
    constexpr size_t step = kLanes * AESBlockByteLen;
    for (; count >= kLanes; count -= kLanes, in += step, out += step) {
        __m128i cipher[kLanes], b[kLanes];
        for (size_t j = 0; j < kLanes; ++j) b[j] = cipher[j] = LoadBlock(in + j * AESBlockByteLen);
        CipherLanes<false>(keys, b);
        StoreBlock(out, _mm_xor_si128(b[0], previous));
        for (size_t j = 1; j < kLanes; ++j) StoreBlock(out + j * AESBlockByteLen, _mm_xor_si128(b[j], cipher[j - 1]));
        previous = cipher[kLanes - 1];
    }
    for (; count != 0; --count, in += AESBlockByteLen, out += AESBlockByteLen) {
        __m128i b[1] = {LoadBlock(in)};
        const __m128i cipher = b[0];
        CipherLanes<false>(keys, b);
        StoreBlock(out, _mm_xor_si128(b[0], previous));
        previous = cipher;
    }
    StoreBlock(vector, previous);
}

// The round count chosen once per call, so each loop above runs fully unrolled.
template <template <int> class Run, class... Args>
void ByRounds(const AESExtendedKey& key, Args... args) {
    switch (key.Rounds) {
        case 10: return Run<10>::Call(key, args...);
        case 12: return Run<12>::Call(key, args...);
        default: return Run<14>::Call(key, args...);
    }
}

template <bool Encrypting>
struct TBlocks {
    template <int Rounds>
    struct Run {
        static void Call(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
            RunBlocks<Rounds, Encrypting>(key, in, out, count);
        }
    };
};

template <int Rounds>
struct TCBCEncrypt {
    static void Call(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
        RunCBCEncrypt<Rounds>(key, in, out, count, vector);
    }
};

template <int Rounds>
struct TCBCDecrypt {
    static void Call(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
        RunCBCDecrypt<Rounds>(key, in, out, count, vector);
    }
};

void Encrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
    ByRounds<TBlocks<true>::Run>(key, in, out, count);
}
void Decrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
    ByRounds<TBlocks<false>::Run>(key, in, out, count);
}
void CBCEncrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
    ByRounds<TCBCEncrypt>(key, in, out, count, vector);
}
void CBCDecrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
    ByRounds<TCBCDecrypt>(key, in, out, count, vector);
}

}  // namespace

const detail::TAESPath* detail::AESInstructionPath() {
    static constexpr TAESPath path{Encrypt, Decrypt, CBCEncrypt, CBCDecrypt};
    return CPUFeatures().aes ? &path : nullptr;
}

}  // namespace kx

#else

const kx::detail::TAESPath* kx::detail::AESInstructionPath() { return nullptr; }

#endif
