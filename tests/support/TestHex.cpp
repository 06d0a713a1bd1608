/*
 * Turns hex text into bytes and back: FromHex pairs the digits through Nibble, which maps one
 * character to its value or throws, and ToHex writes each byte as its high digit, then its low
 * one.
 */
#include "TestHex.h"

#include <cctype>
#include <stdexcept>

namespace kxtest {

namespace {

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument(std::string("not a hex digit: '") + c + "'");
}

}  // namespace

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    bool high = true;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int nibble = Nibble(c);
        // A high digit starts a new byte in its top four bits and the next digit ORs into that
        // byte, so "a5" gives 0xA0, then 0xA5; high still false at the end means a digit was left
        // unpaired.
        if (high) bytes.push_back(static_cast<uint8_t>(nibble << 4));
        else bytes.back() |= static_cast<uint8_t>(nibble);
        high = !high;
    }
    if (!high) throw std::invalid_argument("odd number of hex digits: " + std::string(hex));
    return bytes;
}

std::string ToHex(const uint8_t* data, size_t count, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

std::string ToHex(const Bytes& bytes, HexCase letters) { return ToHex(bytes.data(), bytes.size(), letters); }

}  // namespace kxtest
