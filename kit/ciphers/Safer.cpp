// SAFER K-128 and SK-128 with the 128-bit key schedule of the designers' reference code; a key
// whose two halves are equal gives SAFER K-64 and SK-64.
#include "Safer.h"

#include <algorithm>

#include "BlockBytes.h"
#include "BlockRuns.h"
#include "SaferTables.h"
#include "SaferVector.h"

namespace kx {
namespace {

constexpr int32_t MaxRounds = 13;
constexpr int SubkeyByteLen = 8;
// A 9-byte register: the eight key bytes and their XOR.
constexpr int RegisterByteLen = SubkeyByteLen + 1;

inline uint8_t RotateByteLeft(uint8_t x, int n) { return uint8_t((x << n) | (x >> (8 - n))); }

using detail::SaferRoundsOf;

// Byte lanes: the arithmetic is modulo 256 by type, and a table byte can be added to or XORed
// into a key byte straight from memory.
inline void PseudoHadamard(uint8_t& x, uint8_t& y) {
    y += x;
    x += y;
}
inline void InversePseudoHadamard(uint8_t& x, uint8_t& y) {
    x -= y;
    y -= x;
}

// The rounds over the block's bytes 0 to 3 and 4 to 7 as two little-endian words: a chained loop
// keeps them in registers from one block to the next. Inline, so that loop has no call between
// blocks, nor the trip through a vector register that the compiler makes of the XOR around one.
inline BlockHalves EncryptHalves(const uint8_t* extKey, BlockHalves in) {
    const int rounds = SaferRoundsOf(extKey);
    const uint8_t* k = extKey + 1;
    uint8_t a = uint8_t(in.first), b = uint8_t(in.first >> 8), c = uint8_t(in.first >> 16), d = uint8_t(in.first >> 24);
    uint8_t e = uint8_t(in.second), f = uint8_t(in.second >> 8), g = uint8_t(in.second >> 16),
            h = uint8_t(in.second >> 24);
    for (int round = 0; round < rounds; ++round, k += 2 * SubkeyByteLen) {
        a = SaferExp[uint8_t(a ^ k[0])] + k[8];
        b = SaferLog[uint8_t(b + k[1])] ^ k[9];
        c = SaferLog[uint8_t(c + k[2])] ^ k[10];
        d = SaferExp[uint8_t(d ^ k[3])] + k[11];
        e = SaferExp[uint8_t(e ^ k[4])] + k[12];
        f = SaferLog[uint8_t(f + k[5])] ^ k[13];
        g = SaferLog[uint8_t(g + k[6])] ^ k[14];
        h = SaferExp[uint8_t(h ^ k[7])] + k[15];
        PseudoHadamard(a, b);
        PseudoHadamard(c, d);
        PseudoHadamard(e, f);
        PseudoHadamard(g, h);
        PseudoHadamard(a, c);
        PseudoHadamard(e, g);
        PseudoHadamard(b, d);
        PseudoHadamard(f, h);
        PseudoHadamard(a, e);
        PseudoHadamard(b, f);
        PseudoHadamard(c, g);
        PseudoHadamard(d, h);
        // The byte shuffle that makes the three layers one full 8-point transform.
        const uint8_t t1 = b;
        b = e;
        e = c;
        c = t1;
        const uint8_t t2 = d;
        d = f;
        f = g;
        g = t2;
    }
    const auto word = [](uint8_t w0, uint8_t w1, uint8_t w2, uint8_t w3) {
        return uint32_t{w0} | uint32_t{w1} << 8 | uint32_t{w2} << 16 | uint32_t{w3} << 24;
    };
    return {word(a ^ k[0], b + k[1], c + k[2], d ^ k[3]), word(e ^ k[4], f + k[5], g + k[6], h ^ k[7])};
}

}  // namespace

void SaferKeySetup(const void* Key, void* ExtKey, int32_t Rounds, bool Strengthened) {
    const auto* key = static_cast<const uint8_t*>(Key);
    auto* out = static_cast<uint8_t*>(ExtKey);
    const int rounds = std::clamp(Rounds, 0, MaxRounds);
    *out++ = uint8_t(rounds);

    uint8_t a[RegisterByteLen] = {};
    uint8_t b[RegisterByteLen] = {};
    for (int j = 0; j < SubkeyByteLen; ++j) {
        a[j] = RotateByteLeft(key[j], 5);
        a[SubkeyByteLen] ^= a[j];
        b[j] = key[SubkeyByteLen + j];
        b[SubkeyByteLen] ^= b[j];
        *out++ = b[j];  // K1
    }
    for (int i = 1; i <= rounds; ++i) {
        for (int j = 0; j < RegisterByteLen; ++j) {
            a[j] = RotateByteLeft(a[j], 6);
            b[j] = RotateByteLeft(b[j], 6);
        }
        // The strengthened schedule starts each subkey at a different byte of its register.
        const int startA = Strengthened ? (2 * i - 1) % RegisterByteLen : 0;
        const int startB = Strengthened ? (2 * i) % RegisterByteLen : 0;
        for (int j = 0; j < SubkeyByteLen; ++j)
            *out++ =
                uint8_t(a[(startA + j) % RegisterByteLen] + SaferExp[SaferExp[18 * i + j + 1]]);
        for (int j = 0; j < SubkeyByteLen; ++j)
            *out++ =
                uint8_t(b[(startB + j) % RegisterByteLen] + SaferExp[SaferExp[18 * i + j + 10]]);
    }
}

void SaferBlockEncrypt(const void* ExtKey, void* Block) {
    auto* block = static_cast<uint8_t*>(Block);
    StoreLittleEndianHalves(block, EncryptHalves(static_cast<const uint8_t*>(ExtKey), LoadLittleEndianHalves(block)));
}

void SaferCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const auto* extKey = static_cast<const uint8_t*>(ExtKey);
    CBCEncryptWords<TByteOrder::LittleEndian>(In, Out, BlockCount, Vector,
                                              [extKey](BlockHalves h) { return EncryptHalves(extKey, h); });
}

void SaferBlockDecrypt(const void* ExtKey, void* Block) {
    const auto* extKey = static_cast<const uint8_t*>(ExtKey);
    auto* block = static_cast<uint8_t*>(Block);
    const int rounds = SaferRoundsOf(extKey);
    const uint8_t* k = extKey + 1 + 2 * SubkeyByteLen * rounds;  // the last subkey, K(2r+1)
    uint8_t a = block[0] ^ k[0];
    uint8_t b = uint8_t(block[1] - k[1]);
    uint8_t c = uint8_t(block[2] - k[2]);
    uint8_t d = block[3] ^ k[3];
    uint8_t e = block[4] ^ k[4];
    uint8_t f = uint8_t(block[5] - k[5]);
    uint8_t g = uint8_t(block[6] - k[6]);
    uint8_t h = block[7] ^ k[7];
    for (int round = 0; round < rounds; ++round) {
        k -= 2 * SubkeyByteLen;
        const uint8_t t1 = e;
        e = b;
        b = c;
        c = t1;
        const uint8_t t2 = f;
        f = d;
        d = g;
        g = t2;
        InversePseudoHadamard(a, e);
        InversePseudoHadamard(b, f);
        InversePseudoHadamard(c, g);
        InversePseudoHadamard(d, h);
        InversePseudoHadamard(a, c);
        InversePseudoHadamard(e, g);
        InversePseudoHadamard(b, d);
        InversePseudoHadamard(f, h);
        InversePseudoHadamard(a, b);
        InversePseudoHadamard(c, d);
        InversePseudoHadamard(e, f);
        InversePseudoHadamard(g, h);
        a = SaferLog[uint8_t(a - k[8])] ^ k[0];
        b = SaferExp[uint8_t(b ^ k[9])] - k[1];
        c = SaferExp[uint8_t(c ^ k[10])] - k[2];
        d = SaferLog[uint8_t(d - k[11])] ^ k[3];
        e = SaferLog[uint8_t(e - k[12])] ^ k[4];
        f = SaferExp[uint8_t(f ^ k[13])] - k[5];
        g = SaferExp[uint8_t(g ^ k[14])] - k[6];
        h = SaferLog[uint8_t(h - k[15])] ^ k[7];
    }
    StoreByteLanes(block, {a, b, c, d, e, f, g, h});
}

void SaferECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count) {
    RunBlocks(detail::SaferGroups(), true, SaferBlockEncrypt, ExtKey, In, Out, Count);
}

void SaferECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count) {
    RunBlocks(detail::SaferGroups(), false, SaferBlockDecrypt, ExtKey, In, Out, Count);
}

void SaferCBCDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    CBCDecryptThroughRun(SaferECBDecrypt, ExtKey, In, Out, BlockCount, Vector);
}

}  // namespace kx
