// Conversions between byte buffers, hex strings, text, string lists, object-identifier strings and
// certificate time strings, and the bit rotations of the cipher and digest primitives.
#pragma once

#include <bit>
#include <cstdint>

#include "Classes.h"
#include "SysUtils.h"

namespace kx {

using vcl::String;

// Typed text that is no object identifier, wherever a user types one.
inline constexpr char sInvalidObjectID[] = "Invalid Object ID: '%s'";
using vcl::TStrings;

// ---- Hex strings (upper case when written, either case when read) -------------------------------
String BytesToHexStr(const void* Buffer, int32_t Length, bool Reverse = false);
void HexStrToBytes(const String& HexStr, void* Buffer, bool Reverse = false);
int32_t HexStrNeedBytes(const String& HexStr);
bool IsHexStr(const String& S);
String StrToHexStr(const String& S, bool Reverse = false);
String HexStrToStr(const String& HexStr, bool Reverse = false);
String BytesToStr(const void* Buffer, int32_t Length, bool Reverse = false);

// ---- String lists -------------------------------------------------------------------------------
String LinesToString(TStrings* Lines);
void StringToLines(const String& S, TStrings* Lines, int32_t Width = 16);
void BytesToLines(const void* Buffer, int32_t Length, TStrings* Lines, int32_t BytesPerLine = 16);
void HexStrToLines(const String& HexStr, TStrings* Lines, int32_t BytesPerLine = 16);
String LinesToHexStr(TStrings* Lines);
bool AreHexLines(TStrings* Lines);
int32_t IndexOfValue(TStrings* Lines, const String& Value);

// ---- Bytes and numbers --------------------------------------------------------------------------
int32_t CompareBytes(const void* Buffer1, const void* Buffer2, int32_t Length);
void CopyReverse(const void* Source, void* Dest, int32_t Length);
String CopyUntil(const String& S, int32_t Start, char Stop);
int32_t BytesToInt(const void* Buffer, int32_t Length);

// ---- Object identifiers and times ---------------------------------------------------------------
String BytesToOIDStr(const void* Buffer, int32_t Length);
String OIDStrToHexStr(const String& OIDStr);
bool IsOIDStr(const String& S);
// Whether S is an object identifier the kit writes as itself: OIDStrToHexStr encodes it (nothing
// raised) and the octets read back as S. So every arc is a plain decimal number without leading
// zeros below 2^31, there are at least three arcs, the first is 0, 1 or 2 and under 0 or 1 the second
// is below 40: the identifiers a name or extension line may hold. Never raises.
bool IsCanonicalOIDStr(const String& S);
bool StrToYMDHNS(const String& S, int32_t& Year, int32_t& Month, int32_t& Day, int32_t& Hour,
                 int32_t& Minute, int32_t& Second);
String YMDHNSToStr(int32_t Year, int32_t Month, int32_t Day, int32_t Hour, int32_t Minute,
                   int32_t Second);

// ---- Rotations ----------------------------------------------------------------------------------
// The count is taken modulo the width (32 turns a 32-bit value once round, like 0) before it
// reaches std::rotl/std::rotr, which would read a count of 2^31 or more as a negative one.
constexpr uint32_t ROTATE_LEFT(uint32_t x, uint32_t n) { return std::rotl(x, static_cast<int>(n & 31)); }
constexpr uint32_t ROTATE_RIGHT(uint32_t x, uint32_t n) { return std::rotr(x, static_cast<int>(n & 31)); }
constexpr uint16_t ROTATE_L16(uint16_t x, uint32_t n) { return std::rotl(x, static_cast<int>(n & 15)); }
constexpr uint16_t ROTATE_R16(uint16_t x, uint32_t n) { return std::rotr(x, static_cast<int>(n & 15)); }

}  // namespace kx
