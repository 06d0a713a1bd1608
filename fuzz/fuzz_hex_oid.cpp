// Hex text, hex lines, OID strings and certificate time strings (KXUtils): whatever the text, each
// conversion either gives its result or raises the conversion error; accepted input round-trips.
#include <cctype>
#include <memory>
#include <vector>

#include "Classes.h"
#include "FuzzSupport.h"
#include "KXUtils.h"
#include "SysUtils.h"

using namespace kx;
using kxfuzz::Require;

namespace {

String Upper(String S) {
    for (char& c : S) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return S;
}

void CheckHexText(const String& S) {
    const int32_t need = HexStrNeedBytes(S);
    Require(need == static_cast<int32_t>((S.size() + 1) / 2), "HexStrNeedBytes counts half the digits");
    const bool isHex = IsHexStr(S);
    for (bool reverse : {false, true}) {
        // Exactly the bytes the text needs, on the heap, so a write past them is caught.
        auto buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(need) + 1);
        try {
            HexStrToBytes(S, buffer.get(), reverse);
            const String bytes = HexStrToStr(S, reverse);
            Require(isHex, "only hex text converts");
            Require(bytes.size() == static_cast<size_t>(need), "HexStrToStr gives the bytes needed");
            if (!reverse) {
                const String padded = S.size() % 2 ? Upper(S) + "0" : Upper(S);
                Require(StrToHexStr(bytes) == padded, "hex text survives bytes and back");
            }
        } catch (const vcl::EConvertError&) {
            Require(!isHex, "IsHexStr text converts without error");
        }
    }
}

// The bytes of an OID of at least two sub-identifiers, each minimal, complete and below 2^31: those
// that BytesToOIDStr and OIDStrToHexStr carry back and forth unchanged (the first sub-identifier
// holds the first two arcs, and a text needs three arcs).
bool IsCanonicalOID(const uint8_t* Data, size_t Size) {
    size_t groups = 0, subidentifiers = 0;
    uint64_t value = 0;
    for (size_t i = 0; i < Size; ++i) {
        if (groups == 0 && Data[i] == 0x80) return false;
        value = (value << 7) | (Data[i] & 0x7F);
        if (++groups > 5 || value > 0x7FFFFFFF) return false;
        if ((Data[i] & 0x80) == 0) groups = 0, value = 0, ++subidentifiers;
    }
    return groups == 0 && subidentifiers >= 2;
}

void CheckOID(const uint8_t* Data, size_t Size, const String& S) {
    const String text = BytesToOIDStr(Data, static_cast<int32_t>(Size));
    if (IsCanonicalOID(Data, Size))
        Require(OIDStrToHexStr(text) == BytesToHexStr(Data, static_cast<int32_t>(Size)),
                "a canonical OID survives text and back");
    try {
        const String hex = OIDStrToHexStr(S);
        Require(hex.size() % 2 == 0 && IsHexStr(hex), "OIDStrToHexStr writes whole hex octets");
        Require(IsOIDStr(S) == (S.empty() || !hex.empty()), "IsOIDStr agrees with OIDStrToHexStr");
    } catch (const vcl::EConvertError&) {
        // An arc above 2147483647.
    }
}

void CheckLines(const uint8_t* Data, size_t Size, const String& S) {
    vcl::TStringList lines;
    lines.SetText(S);
    if (AreHexLines(&lines)) Require(IsHexStr(LinesToHexStr(&lines)), "hex lines join to hex text");
    LinesToString(&lines);
    const int32_t width = Size ? static_cast<int8_t>(Data[0]) : 0;
    HexStrToLines(S, &lines, width);
    StringToLines(S, &lines, width);
    BytesToLines(Data, static_cast<int32_t>(Size), &lines, width);
    IndexOfValue(&lines, S);
}

void CheckTime(const String& S) {
    int32_t y, mo, d, h, mi, s;
    if (!StrToYMDHNS(S, y, mo, d, h, mi, s)) return;
    int32_t y2, mo2, d2, h2, mi2, s2;
    Require(StrToYMDHNS(YMDHNSToStr(y, mo, d, h, mi, s), y2, mo2, d2, h2, mi2, s2) && y == y2 && mo == mo2 &&
                d == d2 && h == h2 && mi == mi2 && s == s2,
            "a time read is written so that it reads the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const String S = kxfuzz::AsString(Data, Size);
    try {
        CheckHexText(S);
        CheckOID(Data, Size, S);
        CheckLines(Data, Size, S);
        CheckTime(S);
        for (int32_t start : {-1, 0, 1, 2, static_cast<int32_t>(Size), static_cast<int32_t>(Size) + 1})
            CopyUntil(S, start, Size ? static_cast<char>(Data[Size - 1]) : '.');
    } catch (const vcl::Exception&) {
        // A clear error is an acceptable answer to hostile text.
    }
    return 0;
}
