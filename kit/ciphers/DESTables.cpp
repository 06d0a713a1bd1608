// DES tables. The standard's tables (FIPS 46-3 numbering: bit 1 is the most significant bit of the
// first byte) are kept here exactly as published; the lookup tables the cipher uses are computed
// from them at compile time, so no hand-derived constant can drift from the standard.
#include "DESTables.h"

namespace kx {
namespace {

using Permutation64 = std::array<uint8_t, 64>;

constexpr Permutation64 InitialPermutation = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr Permutation64 FinalPermutation = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Permutation P of the 32 S-box output bits.
constexpr std::array<uint8_t, 32> OutputPermutation = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// S1..S8: four rows of sixteen; row = (b1 b6), column = (b2 b3 b4 b5).
constexpr uint8_t SelectionFunctions[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// PC-1: the 28 bits of C0, then the 28 of D0, chosen from the 64 key bits.
constexpr std::array<uint8_t, 56> PermutedChoice1 = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// PC-2: the 48 subkey bits chosen from C (1..28) and D (29..56).
constexpr std::array<uint8_t, 48> PermutedChoice2 = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Position of block bit n (1..64) in a block held with byte b in bits 8b..8b+7.
constexpr int BlockBitPosition(int n) {
    return 8 * ((n - 1) / 8) + 7 - (n - 1) % 8;
}

constexpr std::array<std::array<uint64_t, 16>, 16> BuildInitialPermTable() {
    std::array<std::array<uint64_t, 16>, 16> table{};
    for (int nibble = 0; nibble < 16; ++nibble)
        for (int value = 0; value < 16; ++value)
            for (int out = 0; out < 64; ++out) {
                const int in = InitialPermutation[out] - 1;  // 0-based block bit
                // Block bit 4q+1 is the nibble's most significant bit.
                if (in / 4 == nibble && ((value >> (3 - in % 4)) & 1))
                    table[nibble][value] |= uint64_t{1} << out;
            }
    return table;
}

constexpr std::array<std::array<uint64_t, 16>, 16> BuildFinalPermTable() {
    std::array<std::array<uint64_t, 16>, 16> table{};
    for (int nibble = 0; nibble < 16; ++nibble)
        for (int value = 0; value < 16; ++value)
            for (int out = 0; out < 64; ++out) {
                const int in = FinalPermutation[out] - 1;  // 0-based pre-output bit, LSB first
                if (in / 4 == nibble && ((value >> (in % 4)) & 1))
                    table[nibble][value] |= uint64_t{1} << BlockBitPosition(out + 1);
            }
    return table;
}

constexpr std::array<std::array<uint64_t, 16>, 16> BuildPermutedChoice1Table() {
    std::array<std::array<uint64_t, 16>, 16> table{};
    for (int nibble = 0; nibble < 16; ++nibble)
        for (int value = 0; value < 16; ++value)
            for (int out = 0; out < 56; ++out) {
                const int in = PermutedChoice1[out] - 1;
                if (in / 4 == nibble && ((value >> (3 - in % 4)) & 1))
                    table[nibble][value] |= uint64_t{1} << (out < 28 ? out : out + 4);
            }
    return table;
}

constexpr std::array<std::array<uint32_t, 256>, 8> BuildSPTable() {
    std::array<std::array<uint32_t, 256>, 8> table{};
    for (int box = 0; box < 8; ++box)
        for (int index = 0; index < 256; ++index) {
            const int input = index & 0x3F;  // the top two bits of the index are ignored
            auto bit = [input](int b) { return (input >> (b - 1)) & 1; };  // b1 is bit 0
            const int row = bit(1) << 1 | bit(6);
            const int column = bit(2) << 3 | bit(3) << 2 | bit(4) << 1 | bit(5);
            const int output = SelectionFunctions[box][row][column];
            // S-box output bit m (most significant first) is f bit 4*box+m+1 before P.
            for (int out = 0; out < 32; ++out) {
                const int source = OutputPermutation[out] - 1;
                if (source / 4 == box && ((output >> (3 - source % 4)) & 1))
                    table[box][index] |= uint32_t{1} << out;
            }
        }
    return table;
}

constexpr std::array<std::array<uint32_t, 128>, 8> BuildPermutedChoice2Table() {
    std::array<std::array<uint32_t, 128>, 8> table{};
    for (int chunk = 0; chunk < 8; ++chunk)
        for (int value = 0; value < 128; ++value)
            for (int subkeyBit = 0; subkeyBit < 48; ++subkeyBit) {
                // C and D are chunked alike; D's bits count from 29.
                const int source = PermutedChoice2[subkeyBit] - 1 - (chunk >= 4 ? 28 : 0);
                if (source < 0 || source >= 28 || source / 7 != chunk % 4) continue;
                if ((value >> (source % 7)) & 1) {
                    const int byte = subkeyBit / 6 - (chunk >= 4 ? 4 : 0);
                    // Each 6-bit group is stored with its first bit in the byte's bit 0.
                    table[chunk][value] |= uint32_t{1} << (8 * byte + subkeyBit % 6);
                }
            }
    return table;
}

}  // namespace

constinit const std::array<std::array<uint64_t, 16>, 16> DESInitialPermTable =
    BuildInitialPermTable();
constinit const std::array<std::array<uint64_t, 16>, 16> DESFinalPermTable =
    BuildFinalPermTable();
constinit const std::array<std::array<uint32_t, 256>, 8> DESSPTable = BuildSPTable();
constinit const std::array<std::array<uint32_t, 128>, 8> DESPermutedChoice2Table =
    BuildPermutedChoice2Table();
constinit const std::array<std::array<uint64_t, 16>, 16> DESPermutedChoice1Table =
    BuildPermutedChoice1Table();

constinit const std::array<uint8_t, 16> DESKeyRotations = {1, 1, 2, 2, 2, 2, 2, 2,
                                                           1, 2, 2, 2, 2, 2, 2, 1};

}  // namespace kx
