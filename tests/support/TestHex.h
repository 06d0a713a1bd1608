// Hex text and bytes for the tests, written independently of the kit's own hex conversions so that
// a test never checks the kit against itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kxtest {

using Bytes = std::vector<uint8_t>;

enum class HexCase { Upper, Lower };

// The bytes of a hex text in either case; white space anywhere in it is skipped. Any other
// character, or an odd number of digits, throws std::invalid_argument: a mistyped vector fails
// loudly rather than testing something else.
Bytes FromHex(std::string_view hex);

// Two digits a byte, upper case unless asked otherwise.
std::string ToHex(const uint8_t* data, size_t count, HexCase letters = HexCase::Upper);
std::string ToHex(const Bytes& bytes, HexCase letters = HexCase::Upper);

}  // namespace kxtest
