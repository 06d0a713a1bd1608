// The inverse modulo an odd number on 64-bit limbs, for public values only: its steps and branches
// follow the values, so it serves what every observer may know, or what is as random as a one-time
// pad makes it (the blinding's r s), and never a secret itself (GiantSecret.h has the constant-time
// one, which costs a dozen times as much).
#pragma once

#include <cstdint>

namespace kx::giant {

// r := a^-1 mod m for an odd m > 1 and 0 <= a < m, over n limbs. False when gcd(a, m) is not 1 (r
// then holds no meaning).
bool inverse_public(const uint64_t* a, const uint64_t* m, int32_t n, uint64_t* r);

}  // namespace kx::giant
