/*
 * Builds the three Base64 lookup tables at compile time from the alphabet: the value of each
 * character code, the two characters of each 12-bit value, and the values already shifted into
 * each of a group's four positions.
 */
#include "Base64Tables.h"

namespace kx::detail {

constexpr char Base64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

constexpr std::array<uint8_t, 256> MakeBase64Values() {
    std::array<uint8_t, 256> values{};
    // Every code starts as blank or invalid; the alphabet's 64 entries and "=" are then
    // overwritten with their values.
    for (unsigned code = 0; code < 256; ++code) values[code] = code <= 32 ? kBase64Blank : kBase64Invalid;
    for (uint8_t value = 0; value < 64; ++value) values[static_cast<uint8_t>(Base64Alphabet[value])] = value;
    values['='] = 63;
    return values;
}

constexpr std::array<uint16_t, 4096> MakeBase64CharPairs() {
    std::array<uint16_t, 4096> pairs{};
    for (unsigned value = 0; value < 4096; ++value)
        pairs[value] = static_cast<uint16_t>(static_cast<uint8_t>(Base64Alphabet[value >> 6]) |
                                             static_cast<uint8_t>(Base64Alphabet[value & 63]) << 8);
    return pairs;
}

constexpr std::array<std::array<uint32_t, 256>, 4> MakeBase64GroupValues(const std::array<uint8_t, 256>& values) {
    std::array<std::array<uint32_t, 256>, 4> group{};
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned code = 0; code < 256; ++code)
            group[k][code] = values[code] < 64 ? uint32_t{values[code]} << (18 - 6 * k) : kBase64GroupMark;
    return group;
}

}  // namespace

constexpr std::array<uint8_t, 256> Base64Values = MakeBase64Values();
constexpr std::array<uint16_t, 4096> Base64CharPairs = MakeBase64CharPairs();
constexpr std::array<std::array<uint32_t, 256>, 4> Base64GroupValues = MakeBase64GroupValues(Base64Values);

}  // namespace kx::detail
