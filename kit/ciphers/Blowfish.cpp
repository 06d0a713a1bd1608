// Blowfish, 16 rounds.
#include "Blowfish.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "BlockBytes.h"
#include "BlowfishTables.h"
#include "CPUFeatures.h"

namespace kx {
namespace {

// Byte 2 of x (bits 16-23): the others take one instruction each (a shift, or a move of a low or
// second-lowest byte), this one a shift and a zero extension. F waits on it first, so on processors
// with BMI1 it is one bit-field extraction, which takes one step off the path from round to round
// (about 6% of a chained encryption's time). Written in asm: the intrinsic would need the
// instruction set named on every function it is inlined into.
struct TShiftedByte {
    static uint32_t Byte2(uint32_t x) { return (x >> 16) & 0xFF; }
};
#if defined(__x86_64__) || defined(__i386__)
#define KX_BF_BIT_FIELDS 1
struct TBitFieldByte {
    static uint32_t Byte2(uint32_t x) {
        uint32_t byte;
        asm("bextr %2, %1, %0" : "=r"(byte) : "r"(x), "r"(16u | 8u << 8));  // 8 bits from bit 16
        return byte;
    }
};
#endif

template <class Bytes>
inline uint32_t Feistel(const BFExtendedKey& key, uint32_t x) {
    return ((key.S[0][x >> 24] + key.S[1][Bytes::Byte2(x)]) ^ key.S[2][(x >> 8) & 0xFF]) + key.S[3][x & 0xFF];
}

// XORs the subkey into a half before F of that round is ready. Kept apart, the compiler would
// fold the subkey into F's result instead, one more XOR on the path from round to round.
inline void AddSubkey(uint32_t& half, uint32_t subkey) { half = Opaque(half ^ subkey); }

// The rounds are taken in pairs so the halves never need swapping; they come out exchanged,
// which is the order the block is written back in.
template <class Bytes = TShiftedByte>
inline void EncryptHalves(const BFExtendedKey& key, uint32_t& left, uint32_t& right) {
    left ^= key.P[0];
#pragma GCC unroll 8
    for (int i = 1; i < 17; i += 2) {
        AddSubkey(right, key.P[i]);
        right ^= Feistel<Bytes>(key, left);
        AddSubkey(left, key.P[i + 1]);
        left ^= Feistel<Bytes>(key, right);
    }
    right ^= key.P[17];
    std::swap(left, right);
}

template <class Bytes>
inline void DecryptHalves(const BFExtendedKey& key, uint32_t& left, uint32_t& right) {
    left ^= key.P[17];
#pragma GCC unroll 8
    for (int i = 16; i > 0; i -= 2) {
        AddSubkey(right, key.P[i]);
        right ^= Feistel<Bytes>(key, left);
        AddSubkey(left, key.P[i - 1]);
        left ^= Feistel<Bytes>(key, right);
    }
    right ^= key.P[0];
    std::swap(left, right);
}

// Calls run(bytes) with the way of taking byte 2 that this processor does fastest.
template <class Run>
inline void WithFastestBytes(Run run) {
#ifdef KX_BF_BIT_FIELDS
    if (CPUFeatures().bmi1) return run(TBitFieldByte{});
#endif
    run(TShiftedByte{});
}

}  // namespace

void BFKeySetup(const void* Key, int32_t KeyByteLen, void* ExtKey) {
    BFExtendedKey& key = *static_cast<BFExtendedKey*>(ExtKey);
    key = BFInitialTable;
    if (KeyByteLen <= 0) return;

    const uint8_t* keyBytes = static_cast<const uint8_t*>(Key);
    const int32_t keyLen = std::min(KeyByteLen, BFMaxKeyByteLen);
    int32_t next = 0;
    for (auto& p : key.P) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = word << 8 | keyBytes[next];
            next = next + 1 == keyLen ? 0 : next + 1;
        }
        p ^= word;
    }

    // Replace the whole table, P then S, pair by pair with the chained encryptions of zero.
    uint32_t left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptHalves(key, left, right);
        key.P[i] = left;
        key.P[i + 1] = right;
    }
    for (auto& box : key.S)
        for (int i = 0; i < 256; i += 2) {
            EncryptHalves(key, left, right);
            box[i] = left;
            box[i + 1] = right;
        }
}

void BFBlockEncrypt(const void* ExtKey, void* Block) {
    const BFExtendedKey& key = *static_cast<const BFExtendedKey*>(ExtKey);
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    BlockHalves h = LoadBigEndianHalves(bytes);
    WithFastestBytes([&]<class Bytes>(Bytes) { EncryptHalves<Bytes>(key, h.first, h.second); });
    StoreBigEndianHalves(bytes, h);
}

void BFCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const BFExtendedKey& key = *static_cast<const BFExtendedKey*>(ExtKey);
    WithFastestBytes([&]<class Bytes>(Bytes) {
        CBCEncryptHalves(
            static_cast<const uint8_t*>(In), static_cast<uint8_t*>(Out), BlockCount, static_cast<uint8_t*>(Vector),
            LoadBigEndianHalves,
            [&key](BlockHalves h) {
                EncryptHalves<Bytes>(key, h.first, h.second);
                return h;
            },
            [](uint8_t* bytes, BlockHalves h) { StoreBigEndianHalves(bytes, h); });
    });
}

void BFBlockDecrypt(const void* ExtKey, void* Block) {
    const BFExtendedKey& key = *static_cast<const BFExtendedKey*>(ExtKey);
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    BlockHalves h = LoadBigEndianHalves(bytes);
    WithFastestBytes([&]<class Bytes>(Bytes) { DecryptHalves<Bytes>(key, h.first, h.second); });
    StoreBigEndianHalves(bytes, h);
}

}  // namespace kx
