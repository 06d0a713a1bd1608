// The bit fields of BER identifier and length octets, internal to the parser and the writer.
#pragma once

#include <cstdint>

namespace kx {

inline constexpr int32_t TagClassShift = 6;        // the class sits in the identifier's top two bits
inline constexpr uint8_t ConstructedBit = 0x20;
inline constexpr uint8_t HighTagNumber = 0x1F;     // in the identifier: the tag number follows in groups
inline constexpr uint8_t GroupBits = 0x7F;         // seven bits of a tag number per group
inline constexpr uint8_t MoreOctetsBit = 0x80;     // in a group: another one follows
inline constexpr uint8_t IndefiniteLength = 0x80;  // alone as the length octet
inline constexpr uint8_t LongLengthBit = 0x80;     // first length octet: the count of length octets follows
inline constexpr uint8_t LengthCountBits = 0x7F;
inline constexpr int32_t ShortLengthLimit = 128;   // lengths below it take one octet

}  // namespace kx
