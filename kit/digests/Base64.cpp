#include "Base64.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "Base64Tables.h"
#include "Base64Vector.h"
#include "KXUtils.h"
#include "LoadStore.h"

namespace kx {
namespace {

using detail::Base64Alphabet;
using detail::Base64CharPairs;
using detail::Base64GroupValues;
using detail::Base64Values;

// The encoded length in 64 bits: in 32 bits it wraps for sizes above 3221225469.
uint64_t EncodedLength(uint32_t size) { return 4 * ((uint64_t{size} + 2) / 3); }

struct TTextCounts {
    uint32_t dataChars;  // characters with codes above 32
    uint32_t pads;       // the "=" characters that end the text once the others are left out
};

TTextCounts CountText(const uint8_t* text, uint32_t length) {
    TTextCounts counts{0, 0};
    for (uint32_t i = 0; i < length; ++i) counts.dataChars += text[i] > 32;
    for (uint32_t i = length; i-- > 0;) {
        if (text[i] <= 32) continue;
        if (text[i] != '=') break;
        ++counts.pads;
    }
    return counts;
}

// Six bits for each character that carries data, whole bytes only.
uint32_t DecodedLength(const TTextCounts& counts) {
    return static_cast<uint32_t>((uint64_t{counts.dataChars - counts.pads} * 6) / 8);
}

[[noreturn]] void RaiseInvalidChar(uint8_t code) {
    // C's formatting, since its %x is the lower-case one the message wants.
    char message[sizeof sBase64InvalidChar + 8];
    std::snprintf(message, sizeof message, sBase64InvalidChar, unsigned{code});
    throw ErrorBase64(message);
}

}  // namespace

uint32_t Base64EncodedSize(uint32_t Size) {
    // A text too long for 32 bits reports the largest size, which no buffer of a 32-bit capacity
    // reaches, so that the encoder refuses it rather than trusting a wrapped, small size.
    return static_cast<uint32_t>(std::min<uint64_t>(EncodedLength(Size), std::numeric_limits<uint32_t>::max()));
}

bool Base64Encode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity, uint32_t& OutputSize) {
    const auto* in = static_cast<const uint8_t*>(Data);
    auto* out = static_cast<char*>(Output);
    if (in == nullptr) Size = 0;
    if (out == nullptr) Capacity = 0;
    OutputSize = Base64EncodedSize(Size);
    if (Capacity < EncodedLength(Size)) return false;

    const uint8_t* const wholeEnd = in + (Size - Size % 3);
    // Six bytes at a time while eight can be read: one load, four pair lookups, one store.
    for (; wholeEnd - in >= 8; in += 6, out += 8) {
        const uint64_t bytes = LoadWord<TByteOrder::BigEndian, uint64_t>(in);  // the first byte on top
        const uint64_t chars = uint64_t{Base64CharPairs[bytes >> 52]} |
                               uint64_t{Base64CharPairs[(bytes >> 40) & 0xFFF]} << 16 |
                               uint64_t{Base64CharPairs[(bytes >> 28) & 0xFFF]} << 32 |
                               uint64_t{Base64CharPairs[(bytes >> 16) & 0xFFF]} << 48;
        StoreWord<TByteOrder::LittleEndian>(reinterpret_cast<uint8_t*>(out), chars);
    }
    for (; in != wholeEnd; in += 3, out += 4) {
        const uint32_t group = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        out[0] = Base64Alphabet[group >> 18];
        out[1] = Base64Alphabet[(group >> 12) & 63];
        out[2] = Base64Alphabet[(group >> 6) & 63];
        out[3] = Base64Alphabet[group & 63];
    }
    if (Size % 3 != 0) {
        // The missing bytes count as zeros; each one becomes a "=".
        const uint32_t group = uint32_t{in[0]} << 16 | (Size % 3 == 2 ? uint32_t{in[1]} << 8 : 0);
        out[0] = Base64Alphabet[group >> 18];
        out[1] = Base64Alphabet[(group >> 12) & 63];
        out[2] = Size % 3 == 2 ? Base64Alphabet[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
    return true;
}

uint32_t Base64DecodedSize(const void* Text, uint32_t Length, uint32_t& PadCount) {
    const auto* text = static_cast<const uint8_t*>(Text);
    if (text == nullptr || Length == 0) return 0;
    const TTextCounts counts = CountText(text, Length);
    PadCount = counts.pads;
    return DecodedLength(counts);
}

bool Base64Decode(const void* Text, uint32_t Length, void* Output, uint32_t Capacity, uint32_t& OutputSize) {
    const auto* text = static_cast<const uint8_t*>(Text);
    auto* out = static_cast<uint8_t*>(Output);
    if (text == nullptr) Length = 0;
    if (out == nullptr) Capacity = 0;
    const TTextCounts counts = CountText(text, Length);
    OutputSize = DecodedLength(counts);
    if (Capacity < OutputSize) return false;

    // Only the characters before the final padding carry data. Counting them down, rather than
    // watching the output, is what keeps every write below the decoded size: k characters give
    // at most (6 * k) div 8 bytes.
    uint32_t remaining = counts.dataChars - counts.pads;
    const uint8_t* p = text;
    uint32_t bits = 0;      // the undelivered bits are the low bitCount ones
    uint32_t bitCount = 0;
    // Group lookups: the 24 bits of four characters, or the mark when one of them is not data.
    auto group = [](uint64_t codes) {
        return Base64GroupValues[0][codes & 0xFF] | Base64GroupValues[1][(codes >> 8) & 0xFF] |
               Base64GroupValues[2][(codes >> 16) & 0xFF] | Base64GroupValues[3][(codes >> 24) & 0xFF];
    };
#ifdef KX_BASE64_VECTOR
    static const bool vector = detail::Base64VectorAvailable();
#endif
    while (remaining != 0) {
#ifdef KX_BASE64_VECTOR
        // Runs of 64 plain data characters while as many remain, each into 48 bytes: inside the
        // output, as the characters counted down are all data.
        if (vector && bitCount == 0 && remaining >= detail::kBase64VectorChars) {
            const size_t runs = detail::Base64DecodeVector(p, remaining / detail::kBase64VectorChars, out);
            p += runs * detail::kBase64VectorChars;
            out += runs * 48;
            remaining -= static_cast<uint32_t>(runs * detail::kBase64VectorChars);
            if (runs != 0) continue;  // the runs may have taken every character left
        }
#endif
        // Two groups of data characters at a time while twelve or more remain: they give at least
        // nine bytes, so the 8-byte store of the two groups' six stays inside the output (the next
        // groups overwrite its last two). The text holds at least `remaining` more characters.
        while (bitCount == 0 && remaining >= 12) {
            const uint64_t codes = LoadWord<TByteOrder::LittleEndian, uint64_t>(p);
            const uint32_t first = group(codes), second = group(codes >> 32);
            if (((first | second) & detail::kBase64GroupMark) != 0) break;
            StoreWord<TByteOrder::BigEndian>(out, uint64_t{first} << 40 | uint64_t{second} << 16);
            out += 6;
            p += 8;
            remaining -= 8;
        }
        // A group of four data characters, read at once. The text holds at least `remaining` more
        // characters, so the four codes are inside it.
        if (bitCount == 0 && remaining >= 4) {
            const uint32_t groupBits = group(LoadWord<TByteOrder::LittleEndian>(p));
            if ((groupBits & detail::kBase64GroupMark) == 0) {
                out[0] = static_cast<uint8_t>(groupBits >> 16);
                out[1] = static_cast<uint8_t>(groupBits >> 8);
                out[2] = static_cast<uint8_t>(groupBits);
                out += 3;
                p += 4;
                remaining -= 4;
                continue;
            }
        }
        const uint8_t code = *p++;
        const uint8_t value = Base64Values[code];
        if (value == detail::kBase64Blank) continue;
        if (value == detail::kBase64Invalid) RaiseInvalidChar(code);
        --remaining;
        bits = bits << 6 | value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *out++ = static_cast<uint8_t>(bits >> bitCount);
        }
    }
    return true;
}

String Base64EncodeHexString(const String& HexStr) {
    std::vector<uint8_t> bytes(static_cast<size_t>(HexStrNeedBytes(HexStr)));
    HexStrToBytes(HexStr, bytes.data());
    String text(Base64EncodedSize(static_cast<uint32_t>(bytes.size())), '\0');
    uint32_t size = 0;
    if (!Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), text.data(),
                      static_cast<uint32_t>(text.size()), size))
        text.clear();
    return text;
}

String Base64DecodeString(const String& Text) {
    const auto length = static_cast<uint32_t>(Text.size());
    uint32_t padCount = 0;
    std::vector<uint8_t> bytes(Base64DecodedSize(Text.data(), length, padCount));
    uint32_t size = 0;
    Base64Decode(Text.data(), length, bytes.data(), static_cast<uint32_t>(bytes.size()), size);
    return BytesToHexStr(bytes.data(), static_cast<int32_t>(size));
}

}  // namespace kx
