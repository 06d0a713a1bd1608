#include "Base64Tables.h"

namespace kx::detail {

constexpr char Base64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

constexpr std::array<uint8_t, 256> MakeBase64Values() {
    std::array<uint8_t, 256> values{};
    for (unsigned code = 0; code < 256; ++code) values[code] = code <= 32 ? kBase64Blank : kBase64Invalid;
    for (uint8_t value = 0; value < 64; ++value) values[static_cast<uint8_t>(Base64Alphabet[value])] = value;
    values['='] = 63;
    return values;
}

}  // namespace

constexpr std::array<uint8_t, 256> Base64Values = MakeBase64Values();

}  // namespace kx::detail
