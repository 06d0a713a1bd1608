// The constant tables of the Base64 codec, internal to the Base64 files.
#pragma once

#include <array>
#include <cstdint>

namespace kx::detail {

// The 64 characters of RFC 4648's alphabet in value order (followed by a terminating zero).
extern const char Base64Alphabet[65];

// Value of every character code in Base64 text: 0..63 for the alphabet, and 63 for "=" (its value
// where it is not part of the final padding); the two markers below for everything else. Both
// markers are 64 or more, so one OR over four values tells whether a group is plain data.
constexpr uint8_t kBase64Blank = 0x40;    // codes up to 32: skipped wherever they stand
constexpr uint8_t kBase64Invalid = 0x80;  // any other code: an error
extern const std::array<uint8_t, 256> Base64Values;

// The two characters of every 12-bit value, the first in the low byte: three bytes are four
// characters from two lookups.
extern const std::array<uint16_t, 4096> Base64CharPairs;

// Base64Values moved to their place in a group of four characters: entry [k][code] is the value
// shifted left by 18 - 6k, or kBase64GroupMark for a blank or invalid code, so one OR of four
// entries is either the group's 24 bits or shows the mark.
constexpr uint32_t kBase64GroupMark = 0xFF000000;
extern const std::array<std::array<uint32_t, 256>, 4> Base64GroupValues;

}  // namespace kx::detail
