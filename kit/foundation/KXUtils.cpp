#include "KXUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kx {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(String& out, uint8_t value) {
    out += kHexDigits[value >> 4];
    out += kHexDigits[value & 0x0F];
}

// Value of one hexadecimal digit of either case, or -1.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiLetterOrDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A pair that is not two hex digits fails with the error of the platform's "$" + pair integer
// conversion. The digits are checked here because that converter would also take "A " as $A.
uint8_t HexPairValue(const String& text, size_t index) {
    const int high = HexDigitValue(text[index]);
    const int low = HexDigitValue(text[index + 1]);
    if (high < 0 || low < 0)
        throw vcl::EConvertError(
            vcl::Format("'%s' is not a valid integer value", {"$" + text.substr(index, 2)}));
    return static_cast<uint8_t>(high << 4 | low);
}

// One sub-identifier of an object identifier in base 128, most significant group first, every group
// but the last with its top bit set.
void AppendSubidentifier(String& out, uint32_t value) {
    for (int shift = 28; shift > 0; shift -= 7)
        if (value >> shift)
            AppendHexByte(out, static_cast<uint8_t>(((value >> shift) & 0x7F) | 0x80));
    AppendHexByte(out, static_cast<uint8_t>(value & 0x7F));
}

// Reads the sub-identifier that starts at Index into a 32-bit accumulator (higher bits of an
// oversized one fall out) and moves Index past it; false when the input ends inside it.
bool ReadSubidentifier(const uint8_t* Bytes, size_t Count, size_t& Index, uint32_t& Value) {
    Value = 0;
    while (Index < Count) {
        const uint8_t octet = Bytes[Index++];
        Value = Value << 7 | (octet & 0x7F);
        if (!(octet & 0x80)) return true;
    }
    return false;
}

// Reads the run of decimal digits at Pos as one arc; false when there is none. An arc above
// 2147483647 raises the platform's conversion error.
bool ReadArc(const String& Text, size_t& Pos, int32_t& Arc) {
    const size_t start = Pos;
    while (Pos < Text.size() && IsDecimalDigit(Text[Pos])) ++Pos;
    if (Pos == start) return false;
    Arc = vcl::StrToInt(Text.substr(start, Pos - start));
    return true;
}

// Reads an arc followed by "." and steps past the "."; false when either is missing.
bool ReadArcAndDot(const String& Text, size_t& Pos, int32_t& Arc) {
    if (!ReadArc(Text, Pos, Arc) || Pos >= Text.size() || Text[Pos] != '.') return false;
    ++Pos;
    return true;
}

int32_t TwoDigits(const String& S, size_t Index) {
    return (S[Index] - '0') * 10 + (S[Index + 1] - '0');
}

}  // namespace

// ---- Hex strings --------------------------------------------------------------------------------

String BytesToHexStr(const void* Buffer, int32_t Length, bool Reverse) {
    String result;
    if (!Buffer || Length <= 0) return result;
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    // Written in place: appending digit by digit checks the capacity twice an octet.
    result.resize(2 * static_cast<size_t>(Length));
    for (int32_t i = 0; i < Length; ++i) {
        const uint8_t value = bytes[Reverse ? Length - 1 - i : i];
        result[2 * i] = kHexDigits[value >> 4];
        result[2 * i + 1] = kHexDigits[value & 0x0F];
    }
    return result;
}

void HexStrToBytes(const String& HexStr, void* Buffer, bool Reverse) {
    if (!Buffer || HexStr.empty()) return;
    String text = HexStr;
    // An odd digit count reads as if the missing "0" led the number (reverse) or ended the data.
    if (text.size() % 2 != 0) {
        if (Reverse)
            text.insert(text.begin(), '0');
        else
            text += '0';
    }
    auto* bytes = static_cast<uint8_t*>(Buffer);
    const size_t count = text.size() / 2;
    for (size_t k = 0; k < count; ++k)
        bytes[Reverse ? count - 1 - k : k] = HexPairValue(text, 2 * k);
}

int32_t HexStrNeedBytes(const String& HexStr) {
    return static_cast<int32_t>(HexStr.size() / 2 + HexStr.size() % 2);
}

bool IsHexStr(const String& S) {
    return std::all_of(S.begin(), S.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

String StrToHexStr(const String& S, bool Reverse) {
    return BytesToHexStr(S.data(), static_cast<int32_t>(S.size()), Reverse);
}

String HexStrToStr(const String& HexStr, bool Reverse) {
    String result(static_cast<size_t>(HexStrNeedBytes(HexStr)), '\0');
    HexStrToBytes(HexStr, result.data(), Reverse);
    return result;
}

// Without a buffer there are no bytes to hold, whatever the length says: the result is empty.
String BytesToStr(const void* Buffer, int32_t Length, bool Reverse) {
    if (!Buffer || Length <= 0) return String();
    const auto* bytes = static_cast<const char*>(Buffer);
    String result(bytes, bytes + Length);
    if (Reverse) std::reverse(result.begin(), result.end());
    return result;
}

// ---- String lists -------------------------------------------------------------------------------
// An absent list reads as an empty one and receives nothing.

String LinesToString(TStrings* Lines) {
    String result;
    if (!Lines) return result;
    for (int i = 0; i < Lines->GetCount(); ++i) result += vcl::Trim(Lines->Get(i));
    return result;
}

void StringToLines(const String& S, TStrings* Lines, int32_t Width) {
    if (!Lines) return;
    Lines->Clear();
    const size_t width = Width > 0 ? static_cast<size_t>(Width) : 16;
    for (size_t start = 0; start < S.size(); start += width) Lines->Add(S.substr(start, width));
}

void BytesToLines(const void* Buffer, int32_t Length, TStrings* Lines, int32_t BytesPerLine) {
    HexStrToLines(BytesToHexStr(Buffer, Length), Lines, BytesPerLine);
}

// The text is cut into groups of two characters as they stand; an odd-length text ends with a
// group of its one last character.
void HexStrToLines(const String& HexStr, TStrings* Lines, int32_t BytesPerLine) {
    if (!Lines) return;
    Lines->Clear();
    const size_t charsPerLine = 2 * (BytesPerLine > 0 ? static_cast<size_t>(BytesPerLine) : 16);
    for (size_t lineStart = 0; lineStart < HexStr.size(); lineStart += charsPerLine) {
        const size_t lineEnd = std::min(HexStr.size(), lineStart + charsPerLine);
        String line;
        for (size_t group = lineStart; group < lineEnd; group += 2) {
            if (group > lineStart) line += ' ';
            line += HexStr.substr(group, std::min<size_t>(2, lineEnd - group));
        }
        Lines->Add(line);
    }
}

String LinesToHexStr(TStrings* Lines) {
    String result;
    if (!Lines) return result;
    for (int i = 0; i < Lines->GetCount(); ++i)
        for (char c : Lines->Get(i))
            if (IsAsciiLetterOrDigit(c)) result += c;
    return result;
}

bool AreHexLines(TStrings* Lines) {
    if (!Lines) return true;
    const String text = Lines->GetText();
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return (code >= 1 && code <= 32) || c == ':' || HexDigitValue(c) >= 0;
    });
}

int32_t IndexOfValue(TStrings* Lines, const String& Value) {
    if (!Lines) return -1;
    for (int i = 0; i < Lines->GetCount(); ++i) {
        const String line = Lines->Get(i);
        const size_t equals = line.find('=');
        if (equals != String::npos && vcl::SameText(line.substr(equals + 1), Value)) return i;
    }
    return -1;
}

// ---- Bytes and numbers --------------------------------------------------------------------------

int32_t CompareBytes(const void* Buffer1, const void* Buffer2, int32_t Length) {
    if (!Buffer1 || !Buffer2 || Length <= 0) return 0;
    const int order = std::memcmp(Buffer1, Buffer2, static_cast<size_t>(Length));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Moving first and reversing in place gives the destination the source's original bytes even when
// the two overlap, as an in-place reversal does.
void CopyReverse(const void* Source, void* Dest, int32_t Length) {
    if (!Source || !Dest || Length <= 0) return;
    auto* dest = static_cast<uint8_t*>(Dest);
    std::memmove(dest, Source, static_cast<size_t>(Length));
    std::reverse(dest, dest + Length);
}

// A start before the first character starts at the first, as the platform's Copy does.
String CopyUntil(const String& S, int32_t Start, char Stop) {
    const size_t first = Start > 1 ? static_cast<size_t>(Start) - 1 : 0;
    if (first >= S.size()) return String();
    const size_t stop = S.find(Stop, first);
    return S.substr(first, stop == String::npos ? String::npos : stop - first);
}

int32_t BytesToInt(const void* Buffer, int32_t Length) {
    if (!Buffer || Length <= 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    uint32_t value = 0;
    for (int32_t i = 0; i < Length; ++i) value = value << 8 | bytes[i];
    return static_cast<int32_t>(value);
}

// ---- Object identifiers and times ---------------------------------------------------------------

// The first sub-identifier X holds the first two arcs as 40a + b with a of 0, 1 or 2; only arc 2
// allows b of 40 and more, so every X from 80 on is arc 2. Later arcs are written as signed 32-bit
// numbers; an unfinished sub-identifier at the end is dropped.
String BytesToOIDStr(const void* Buffer, int32_t Length) {
    String result;
    if (!Buffer || Length <= 0) return result;
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    const auto count = static_cast<size_t>(Length);
    size_t index = 0;
    uint32_t value;
    if (!ReadSubidentifier(bytes, count, index, value)) return result;
    result = value < 80 ? vcl::Format("%d.%d", {value / 40, value % 40})
                        : vcl::Format("2.%u", {value - 80});
    while (ReadSubidentifier(bytes, count, index, value))
        result += vcl::Format(".%d", {static_cast<int32_t>(value)});
    return result;
}

// At least three arcs, or two followed by "."; a "." ending the text is ignored. The first two arcs
// are packed into one sub-identifier 40a + b, unchecked, and a text whose pair does not fit 32 bits
// is invalid.
String OIDStrToHexStr(const String& OIDStr) {
    size_t pos = 0;
    int32_t first, second;
    if (!ReadArcAndDot(OIDStr, pos, first) || !ReadArcAndDot(OIDStr, pos, second)) return String();
    const uint64_t firstTwo = uint64_t(first) * 40 + uint64_t(second);
    if (firstTwo > std::numeric_limits<uint32_t>::max()) return String();

    String result;
    AppendSubidentifier(result, static_cast<uint32_t>(firstTwo));
    while (pos < OIDStr.size()) {
        int32_t arc;
        if (!ReadArc(OIDStr, pos, arc)) return String();
        AppendSubidentifier(result, static_cast<uint32_t>(arc));
        if (pos >= OIDStr.size()) break;
        if (OIDStr[pos] != '.') return String();
        ++pos;
    }
    return result;
}

// The empty text passes, so that an empty object-identifier property is accepted.
bool IsOIDStr(const String& S) { return S.empty() || !OIDStrToHexStr(S).empty(); }

// The conversion's own round trip is the rule, so that it can never drift from what the writer does.
bool IsCanonicalOIDStr(const String& S) {
    String hex;
    try {
        hex = OIDStrToHexStr(S);
    } catch (const vcl::EConvertError&) {
        return false;  // an arc above 2147483647
    }
    if (hex.empty()) return false;
    const String octets = HexStrToStr(hex);
    return BytesToOIDStr(octets.data(), static_cast<int32_t>(octets.size())) == S;
}

bool StrToYMDHNS(const String& S, int32_t& Year, int32_t& Month, int32_t& Day, int32_t& Hour,
                 int32_t& Minute, int32_t& Second) {
    if (S.size() != 13 || (S[12] != 'Z' && S[12] != 'z') ||
        !std::all_of(S.begin(), S.begin() + 12, IsDecimalDigit))
        return false;
    Year = TwoDigits(S, 0);
    Month = TwoDigits(S, 2);
    Day = TwoDigits(S, 4);
    Hour = TwoDigits(S, 6);
    Minute = TwoDigits(S, 8);
    Second = TwoDigits(S, 10);
    return true;
}

String YMDHNSToStr(int32_t Year, int32_t Month, int32_t Day, int32_t Hour, int32_t Minute,
                   int32_t Second) {
    return vcl::Format("%.2d%.2d%.2d%.2d%.2d%.2dZ", {Year, Month, Day, Hour, Minute, Second});
}

}  // namespace kx
