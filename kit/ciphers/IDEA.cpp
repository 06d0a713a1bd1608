// IDEA: eight rounds and an output transformation over 16-bit words.
#include "IDEA.h"

#include "BlockBytes.h"
#include "BlockRuns.h"
#include "IDEAVector.h"

namespace kx {
namespace {

constexpr int SubkeyCount = 52;
using detail::IdeaDecryptionTableOffset;

// Multiplication modulo 65537 with 0 standing for 65536; both operands below 65536.
inline uint32_t Multiply(uint32_t a, uint32_t b) {
    const uint32_t product = a * b;
    if (product == 0) return (1 - a - b) & 0xFFFF;  // 65536 is -1, so the result is 1 - a - b
    // 65536 is -1, so hi * 65536 + lo is lo - hi; a prime modulus never makes it 0
    const uint32_t lo = product & 0xFFFF;
    const uint32_t hi = product >> 16;
    return (lo - hi + (lo < hi)) & 0xFFFF;
}

// Fermat's little theorem: x^(65537-2) is the inverse; 0 (65536, that is -1) is its own inverse.
uint32_t MultiplicativeInverse(uint32_t x) {
    uint64_t base = x != 0 ? x : 65536;
    uint64_t result = 1;
    for (uint32_t exponent = 65535; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = result * base % 65537;
        base = base * base % 65537;
    }
    return static_cast<uint32_t>(result) & 0xFFFF;
}

inline uint32_t AdditiveInverse(uint32_t x) { return (0x10000 - x) & 0xFFFF; }

// Z1 to Z52: the key's eight words, then eight more from each left rotation of the key by 25 bits.
void EncryptionSubkeys(const uint8_t* key, uint32_t (&z)[SubkeyCount]) {
    uint64_t hi = LoadWord<TByteOrder::BigEndian, uint64_t>(key);
    uint64_t lo = LoadWord<TByteOrder::BigEndian, uint64_t>(key + 8);
    for (int i = 0; i < SubkeyCount; ++i) {
        if (i > 0 && i % 8 == 0) {
            const uint64_t rotatedHi = (hi << 25) | (lo >> 39);
            lo = (lo << 25) | (hi >> 39);
            hi = rotatedHi;
        }
        const int word = i % 8;
        const uint64_t half = word < 4 ? hi : lo;
        z[i] = static_cast<uint32_t>(half >> (48 - 16 * (word % 4))) & 0xFFFF;
    }
}

// Decryption round r undoes encryption round 8 - r (the output transformation counting as round
// 8): inverted multiplication and addition subkeys, the additions swapped in the inner rounds
// because the block routine swaps X2 and X3 there, and the MA subkeys of the round before.
void DecryptionSubkeys(const uint32_t (&z)[SubkeyCount], uint32_t (&dk)[SubkeyCount]) {
    for (int r = 0; r <= 8; ++r) {
        const int j = 6 * (8 - r);
        const bool inner = r != 0 && r != 8;
        dk[6 * r + 0] = MultiplicativeInverse(z[j]);
        dk[6 * r + 1] = AdditiveInverse(z[j + (inner ? 2 : 1)]);
        dk[6 * r + 2] = AdditiveInverse(z[j + (inner ? 1 : 2)]);
        dk[6 * r + 3] = MultiplicativeInverse(z[j + 3]);
        if (r < 8) {
            dk[6 * r + 4] = z[j - 2];
            dk[6 * r + 5] = z[j - 1];
        }
    }
}

// The block routine of both directions; K points at a table of 52 subkeys. The halves hold X1 X2
// and X3 X4, the block's big-endian words; the table's words are little-endian. Inline, so that
// the chained loop runs the rounds in its own body, with no call between one block and the next.
inline BlockHalves IdeaCipher(const uint8_t* k, BlockHalves in) {
    uint32_t x1 = in.first >> 16, x2 = in.first & 0xFFFF;
    uint32_t x3 = in.second >> 16, x4 = in.second & 0xFFFF;
    for (int round = 0; round < 8; ++round, k += 12) {
        x1 = Multiply(x1, LoadLittleEndian16(k));
        x2 = (x2 + LoadLittleEndian16(k + 2)) & 0xFFFF;
        x3 = (x3 + LoadLittleEndian16(k + 4)) & 0xFFFF;
        x4 = Multiply(x4, LoadLittleEndian16(k + 6));
        uint32_t t0 = Multiply(x1 ^ x3, LoadLittleEndian16(k + 8));
        const uint32_t t1 = Multiply((t0 + (x2 ^ x4)) & 0xFFFF, LoadLittleEndian16(k + 10));
        t0 = (t0 + t1) & 0xFFFF;
        x1 ^= t1;
        x4 ^= t0;
        const uint32_t swapped = x2 ^ t0;
        x2 = x3 ^ t1;
        x3 = swapped;
    }
    // The output transformation undoes the last round's swap of X2 and X3.
    const uint32_t y2 = (x3 + LoadLittleEndian16(k + 2)) & 0xFFFF, y3 = (x2 + LoadLittleEndian16(k + 4)) & 0xFFFF;
    return {Multiply(x1, LoadLittleEndian16(k)) << 16 | y2, y3 << 16 | Multiply(x4, LoadLittleEndian16(k + 6))};
}

void IdeaCipher(const uint8_t* k, uint8_t* block) {
    StoreBigEndianHalves(block, IdeaCipher(k, LoadBigEndianHalves(block)));
}

}  // namespace

void IdeaKeySetup(const void* Key, void* ExtKey) {
    uint32_t z[SubkeyCount];
    uint32_t dk[SubkeyCount];
    EncryptionSubkeys(static_cast<const uint8_t*>(Key), z);
    DecryptionSubkeys(z, dk);
    auto* out = static_cast<uint8_t*>(ExtKey);
    for (int i = 0; i < SubkeyCount; ++i) {
        StoreLittleEndian16(out + 2 * i, static_cast<uint16_t>(z[i]));
        StoreLittleEndian16(out + IdeaDecryptionTableOffset + 2 * i, static_cast<uint16_t>(dk[i]));
    }
}

void IdeaBlockEncrypt(const void* ExtKey, void* Block) {
    IdeaCipher(static_cast<const uint8_t*>(ExtKey), static_cast<uint8_t*>(Block));
}

void IdeaBlockDecrypt(const void* ExtKey, void* Block) {
    IdeaCipher(static_cast<const uint8_t*>(ExtKey) + IdeaDecryptionTableOffset,
               static_cast<uint8_t*>(Block));
}

void IdeaCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const auto* k = static_cast<const uint8_t*>(ExtKey);
    CBCEncryptWords<TByteOrder::BigEndian>(In, Out, BlockCount, Vector,
                                           [k](BlockHalves h) { return IdeaCipher(k, h); });
}

void IdeaECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count) {
    RunBlocks(detail::IdeaGroups(), true, IdeaBlockEncrypt, ExtKey, In, Out, Count);
}

void IdeaECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t Count) {
    RunBlocks(detail::IdeaGroups(), false, IdeaBlockDecrypt, ExtKey, In, Out, Count);
}

void IdeaCBCDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    CBCDecryptThroughRun(IdeaECBDecrypt, ExtKey, In, Out, BlockCount, Vector);
}

}  // namespace kx
