// Miller-Rabin rounds by candidate size: larger candidates, whose exponentiations cost most, need
// fewer rounds for the same error bound.
#pragma once

#include <cstdint>

namespace kx {

struct TPrimeTestRounds {
    int32_t MinBits;  // the row holds for candidates of at least this many bits
    int32_t Rounds;
};

// Rows by falling MinBits; the last row (MinBits 0) holds for every smaller candidate.
inline constexpr int32_t PrimeTestRoundsCount = 12;
extern const TPrimeTestRounds PrimeTestRoundsTable[PrimeTestRoundsCount];

}  // namespace kx
