// Lookup tables of the DES data path and key schedule, derived at compile time from the
// standard's permutations and selection functions (see DESTables.cpp for the derivations).
#pragma once

#include <array>
#include <cstdint>

namespace kx {

// Initial permutation: one table per input nibble (nibble q = block bits 4q+1..4q+4), each entry
// the nibble's contribution to L (low 32 bits) and R (high 32 bits); every half holds DES bit 1
// in its least significant bit.
extern const std::array<std::array<uint64_t, 16>, 16> DESInitialPermTable;

// Final permutation: one table per nibble of the pre-output (R16 in the low 32 bits, L16 in the
// high 32 bits, same half layout), each entry the nibble's contribution to the output block with
// block byte b in bits 8b..8b+7.
extern const std::array<std::array<uint64_t, 16>, 16> DESFinalPermTable;

// S-box j+1 followed by P: indexed by a byte whose low six bits are the S-box input with its first
// bit in bit 0 (the top two bits are ignored, so a byte taken whole from the rotated half needs no
// masking), giving the f output already in the half layout.
extern const std::array<std::array<uint32_t, 256>, 8> DESSPTable;

// PC-1 by key nibble (nibble q = key bits 4q+1..4q+4): each entry the nibble's contribution to C0
// (bits 0..27) and D0 (bits 32..59), C bit 1 and D bit 1 in the lowest bit of their field. The
// parity bits select nothing.
extern const std::array<std::array<uint64_t, 16>, 16> DESPermutedChoice1Table;

// Left rotations of C and D before each round's subkey.
extern const std::array<uint8_t, 16> DESKeyRotations;

// PC-2 by 7-bit chunks: tables 0..3 take chunks of C (bits 7t..7t+6, C bit 1 in bit 0) and give
// schedule bytes 0..3 of the round; tables 4..7 take chunks of D and give bytes 4..7. Byte j of
// the result sits in bits 8j..8j+7 (relative to the first byte of its half).
extern const std::array<std::array<uint32_t, 128>, 8> DESPermutedChoice2Table;

}  // namespace kx
