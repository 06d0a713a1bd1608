// Base64 coding over byte buffers, with the RFC 4648 alphabet and "=" padding; encoded text is one
// line, never broken. Also two shortcuts between Base64 text and hex strings.
#pragma once

#include <cstdint>
#include <memory>

#include "PieceCoder.h"

#include "SysUtils.h"

namespace kx {

using vcl::String;

// Formatted with the offending character code, as two lower-case hex digits.
inline constexpr char sBase64InvalidChar[] = "Invalid base64 character code: 0x%.2x";

// Raised by decoding for a character that is neither in the alphabet, nor "=", nor a blank or
// control character (codes up to 32, which are skipped).
class ErrorBase64 : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// 4 * ((Size + 2) div 3): the length of the text for Size bytes.
uint32_t Base64EncodedSize(uint32_t Size);

// Writes the text for the Size bytes at Data to Output and returns true, or, when Capacity is below
// the encoded size, writes nothing and returns false. OutputSize always receives the encoded size.
bool Base64Encode(const void* Data, uint32_t Size, void* Output, uint32_t Capacity, uint32_t& OutputSize);

// The number of bytes that the Length characters at Text decode to: codes up to 32 are left out,
// as are the "=" characters that end what remains (their number goes to PadCount, which an empty
// text leaves untouched).
uint32_t Base64DecodedSize(const void* Text, uint32_t Length, uint32_t& PadCount);

// Writes the decoded bytes to Output and returns true, or, when Capacity is below the decoded size,
// writes nothing and returns false. OutputSize always receives the decoded size. Raises ErrorBase64
// at the first invalid character, leaving the bytes decoded before it in Output.
bool Base64Decode(const void* Text, uint32_t Length, void* Output, uint32_t Capacity, uint32_t& OutputSize);

// Piecewise forms of Base64Encode and Base64Decode, with output identical to theirs over the whole
// input. Batch (at least 4) bounds the bytes or characters held back between pieces and handed on at
// once; an invalid character raises ErrorBase64 as the one-buffer decoder does. Decoding needs to see
// the end to know which "=" characters are the final padding: a run of them is held back (as a count)
// until a data character follows it or Final drops it.
std::unique_ptr<TPieceCoder> NewBase64PieceEncoder(size_t Batch);
std::unique_ptr<TPieceCoder> NewBase64PieceDecoder(size_t Batch);

// The Base64 text of the bytes a hex string holds, and the upper-case hex string of the bytes a
// Base64 text holds; empty for an empty argument.
String Base64EncodeHexString(const String& HexStr);
String Base64DecodeString(const String& Text);

}  // namespace kx
