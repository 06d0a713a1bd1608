// DES, table-driven. Each 32-bit half holds DES bit 1 in its least significant bit, so the right
// half rotated left by one shows the eight E-expansion windows at 4-bit steps, each ready to be
// XORed with its schedule byte and to index the combined S-box and P table.
#include "DES.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "BlockBytes.h"
#include "DESSubkeys.h"
#include "DESTables.h"
#include "KXUtils.h"

namespace kx {
namespace {

// f(R, K): window j sits at bits 4j..4j+5 of the half rotated left by one (the eighth wraps round
// to bit 0). The windows of S-boxes 1, 3, 5, 7 are then the low six bits of its four bytes, and
// those of S-boxes 2, 4, 6, 8 the same once it is rotated right by four more; each group is XORed
// with its subkey bytes in one go, and the tables ignore the two bits above each window.
inline uint32_t RoundFunction(uint32_t right, const uint8_t* subkey) {
    const detail::DESSubkeyGroups k = detail::DESSplitSubkey(subkey);
    const uint32_t odd = ROTATE_LEFT(right, 1) ^ k.odd;
    const uint32_t even = ROTATE_RIGHT(right, 3) ^ k.even;
    // A tree of XORs rather than a chain: the rounds run one after another, so their latency is
    // what counts.
    const uint32_t s1s3 = DESSPTable[0][odd & 0xFF] ^ DESSPTable[2][(odd >> 8) & 0xFF];
    const uint32_t s5s7 = DESSPTable[4][(odd >> 16) & 0xFF] ^ DESSPTable[6][odd >> 24];
    const uint32_t s2s4 = DESSPTable[1][even & 0xFF] ^ DESSPTable[3][(even >> 8) & 0xFF];
    const uint32_t s6s8 = DESSPTable[5][(even >> 16) & 0xFF] ^ DESSPTable[7][even >> 24];
    return Opaque(Opaque(s1s3) ^ Opaque(s5s7)) ^ Opaque(Opaque(s2s4) ^ Opaque(s6s8));
}

// Sixteen rounds on N blocks side by side: each round waits on the one before it, and the other
// blocks' table look-ups fill that wait. The halves come out exchanged, (R16, L16): the order the
// final permutation reads, and also the next stage's (L0, R0), since that stage's initial
// permutation would undo this one's final permutation.
template <size_t N>
inline void RunRounds(const uint8_t* schedule, uint32_t (&left)[N], uint32_t (&right)[N], bool encrypt) {
    ptrdiff_t offset = encrypt ? 0 : DESScheduleByteLen - 8;
    const ptrdiff_t step = encrypt ? 8 : -8;
    for (int pair = 0; pair < 8; ++pair) {
        for (size_t k = 0; k < N; ++k) left[k] ^= RoundFunction(right[k], schedule + offset);
        offset += step;
        for (size_t k = 0; k < N; ++k) right[k] ^= RoundFunction(left[k], schedule + offset);
        offset += step;
    }
    for (size_t k = 0; k < N; ++k) std::swap(left[k], right[k]);
}

// The permutations OR sixteen table entries together; four partial sums keep the chain short.
inline void ApplyInitialPermutation(const uint8_t* block, uint32_t& left, uint32_t& right) {
    uint64_t partial[4] = {0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        partial[i % 4] |= DESInitialPermTable[2 * i][block[i] >> 4] | DESInitialPermTable[2 * i + 1][block[i] & 0x0F];
    const uint64_t halves = Opaque(Opaque(partial[0]) | Opaque(partial[1])) | Opaque(Opaque(partial[2]) | Opaque(partial[3]));
    left = static_cast<uint32_t>(halves);
    right = static_cast<uint32_t>(halves >> 32);
}

inline void ApplyFinalPermutation(uint32_t left, uint32_t right, uint8_t* block) {
    const uint64_t preOutput = left | uint64_t{right} << 32;
    uint64_t partial[4] = {0, 0, 0, 0};
    for (int nibble = 0; nibble < 16; ++nibble)
        partial[nibble % 4] |= DESFinalPermTable[nibble][(preOutput >> (4 * nibble)) & 0x0F];
    const uint64_t output = Opaque(Opaque(partial[0]) | Opaque(partial[1])) | Opaque(Opaque(partial[2]) | Opaque(partial[3]));
    StoreWord<TByteOrder::LittleEndian>(block, output);  // byte b is bits 8b..8b+7
}

// Chains `stages` DES operations on the permuted halves of N blocks. Encrypting, stage i runs
// schedule i in the direction of mask bit i; decrypting undoes that from the last stage.
template <size_t N>
inline void RunStageRounds(const uint8_t* schedule, uint32_t (&left)[N], uint32_t (&right)[N], uint32_t stages,
                           uint32_t mask, bool encrypt) {
    if (encrypt) {
        for (uint32_t i = 0; i < stages; ++i)
            RunRounds<N>(schedule + DESScheduleByteLen * i, left, right, (mask >> i) & 1);
    } else {
        for (uint32_t i = stages; i-- > 0;)
            RunRounds<N>(schedule + DESScheduleByteLen * i, left, right, !((mask >> i) & 1));
    }
}

// The stages between one initial and one final permutation, on N blocks from in to out (in itself
// or apart: every block is read before any is written).
template <size_t N>
inline void RunStages(const void* schedules, const uint8_t* in, uint8_t* out, uint32_t stages, uint32_t mask,
                      bool encrypt) {
    uint32_t left[N], right[N];
    for (size_t k = 0; k < N; ++k) ApplyInitialPermutation(in + 8 * k, left[k], right[k]);
    RunStageRounds<N>(static_cast<const uint8_t*>(schedules), left, right, stages, mask, encrypt);
    for (size_t k = 0; k < N; ++k) ApplyFinalPermutation(left[k], right[k], out + 8 * k);
}

inline void RunStages(const void* schedules, void* block, uint32_t stages, uint32_t mask, bool encrypt) {
    RunStages<1>(schedules, static_cast<uint8_t*>(block), static_cast<uint8_t*>(block), stages, mask, encrypt);
}

// ECB over whole blocks, four at a time (as many as the registers hold without spilling), then one
// at a time.
constexpr size_t kLanes = 4;
inline void ECBStages(const void* schedules, const void* in, void* out, uint32_t blockCount, uint32_t stages,
                      uint32_t mask, bool encrypt) {
    const uint8_t* from = static_cast<const uint8_t*>(in);
    uint8_t* to = static_cast<uint8_t*>(out);
    for (; blockCount >= kLanes; blockCount -= kLanes, from += 8 * kLanes, to += 8 * kLanes)
        RunStages<kLanes>(schedules, from, to, stages, mask, encrypt);
    for (; blockCount != 0; --blockCount, from += 8, to += 8) RunStages<1>(schedules, from, to, stages, mask, encrypt);
}

// CBC over whole blocks. The initial permutation only moves bits, and the final one undoes it, so
// the chaining value stays in permuted form and neither permutation is on the path from block to
// block.
inline void CBCEncryptStages(const void* schedules, const void* in, void* out, uint32_t blockCount, void* vector,
                             uint32_t stages, uint32_t mask) {
    const uint8_t* schedule = static_cast<const uint8_t*>(schedules);
    CBCEncryptHalves(
        static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out), blockCount, static_cast<uint8_t*>(vector),
        [](const uint8_t* bytes) {
            BlockHalves h;
            ApplyInitialPermutation(bytes, h.first, h.second);
            return h;
        },
        [=](BlockHalves h) {
            uint32_t left[1] = {h.first}, right[1] = {h.second};
            RunStageRounds<1>(schedule, left, right, stages, mask, true);
            return BlockHalves{left[0], right[0]};
        },
        [](uint8_t* bytes, BlockHalves h) { ApplyFinalPermutation(h.first, h.second, bytes); });
}

inline uint32_t ExtStages(int32_t keyByteLen) {
    return keyByteLen < 8 ? 0 : std::min<uint32_t>(keyByteLen / 8, DESMaxStages);
}

// C and D hold their bit 1 in bit 0, so the standard's left rotation is a right rotation here.
inline uint32_t Rotate28(uint32_t half, int count) {
    return ((half >> count) | (half << (28 - count))) & 0x0FFFFFFF;
}

}  // namespace

void DESKeySetup(const void* Key, void* Schedule) {
    const uint8_t* key = static_cast<const uint8_t*>(Key);
    uint64_t cd = 0;
    for (int i = 0; i < 8; ++i)
        cd |= DESPermutedChoice1Table[2 * i][key[i] >> 4] |
              DESPermutedChoice1Table[2 * i + 1][key[i] & 0x0F];
    uint32_t c = static_cast<uint32_t>(cd), d = static_cast<uint32_t>(cd >> 32);
    uint8_t* schedule = static_cast<uint8_t*>(Schedule);
    for (int round = 0; round < 16; ++round) {
        c = Rotate28(c, DESKeyRotations[round]);
        d = Rotate28(d, DESKeyRotations[round]);
        const uint32_t fromC = DESPermutedChoice2Table[0][c & 0x7F] |
                               DESPermutedChoice2Table[1][(c >> 7) & 0x7F] |
                               DESPermutedChoice2Table[2][(c >> 14) & 0x7F] |
                               DESPermutedChoice2Table[3][c >> 21];
        const uint32_t fromD = DESPermutedChoice2Table[4][d & 0x7F] |
                               DESPermutedChoice2Table[5][(d >> 7) & 0x7F] |
                               DESPermutedChoice2Table[6][(d >> 14) & 0x7F] |
                               DESPermutedChoice2Table[7][d >> 21];
        uint8_t* subkey = schedule + 8 * round;
        for (int i = 0; i < 4; ++i) {
            subkey[i] = static_cast<uint8_t>(fromC >> (8 * i));
            subkey[4 + i] = static_cast<uint8_t>(fromD >> (8 * i));
        }
    }
}

void DESTripleKeySetup(const void* Key, void* Schedules) {
    DESExtKeySetup(Key, 24, Schedules);
}

void DESExtKeySetup(const void* Key, int32_t KeyByteLen, void* Schedules) {
    const uint8_t* key = static_cast<const uint8_t*>(Key);
    uint8_t* schedules = static_cast<uint8_t*>(Schedules);
    for (int32_t i = 0; i < KeyByteLen / 8; ++i)
        DESKeySetup(key + 8 * i, schedules + DESScheduleByteLen * i);
}

void DESBlockCipher(const void* Schedule, void* Block, bool Encrypt) {
    RunStages(Schedule, Block, 1, 0b1, Encrypt);
}

void DESTripleBlockCipher(const void* Schedules, void* Block, bool Encrypt) {
    RunStages(Schedules, Block, 3, 0b101, Encrypt);
}

void DESExtBlockCipher(const void* Schedules, void* Block, int32_t KeyByteLen, uint32_t Mask,
                       bool Encrypt) {
    RunStages(Schedules, Block, ExtStages(KeyByteLen), Mask, Encrypt);
}

void DESECBCipher(const void* Schedule, const void* In, void* Out, uint32_t BlockCount, bool Encrypt) {
    ECBStages(Schedule, In, Out, BlockCount, 1, 0b1, Encrypt);
}

void DESTripleECBCipher(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, bool Encrypt) {
    ECBStages(Schedules, In, Out, BlockCount, 3, 0b101, Encrypt);
}

void DESExtECBCipher(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, int32_t KeyByteLen,
                     uint32_t Mask, bool Encrypt) {
    ECBStages(Schedules, In, Out, BlockCount, ExtStages(KeyByteLen), Mask, Encrypt);
}

void DESCBCEncrypt(const void* Schedule, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    CBCEncryptStages(Schedule, In, Out, BlockCount, Vector, 1, 0b1);
}

void DESTripleCBCEncrypt(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    CBCEncryptStages(Schedules, In, Out, BlockCount, Vector, 3, 0b101);
}

void DESExtCBCEncrypt(const void* Schedules, const void* In, void* Out, uint32_t BlockCount, void* Vector,
                      int32_t KeyByteLen, uint32_t Mask) {
    CBCEncryptStages(Schedules, In, Out, BlockCount, Vector, ExtStages(KeyByteLen), Mask);
}

}  // namespace kx
