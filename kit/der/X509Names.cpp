// Names: attribute lines read from and written to Name elements, with the string types of their
// values.
#include <algorithm>

#include "KXX509.h"
#include "KXUtils.h"
#include "ObjectIDs.h"
#include "X509Fields.h"

namespace kx {

namespace {

constexpr uint32_t BMPLimit = 0xFFFF;
constexpr uint32_t UnicodeLimit = 0x10FFFF;

// ---- Unicode texts ------------------------------------------------------------------------------

// The code points of UTF-8 text; false for malformed text. Surrogate code points pass, so that any
// BMPString read as UTF-8 converts back to its own octets.
bool DecodeUTF8(const String& Text, std::vector<uint32_t>& Points) {
    Points.clear();
    for (size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<uint8_t>(Text[i]);
        const int32_t more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (more < 0 || lead >= 0xF8 || Text.size() - i <= static_cast<size_t>(more)) return false;
        uint32_t point = more == 0 ? lead : lead & (0x3Fu >> more);
        for (int32_t k = 1; k <= more; ++k) {
            const auto next = static_cast<uint8_t>(Text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        // The shortest form only: an overlong one would not write back to the same text.
        static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < smallest[more] || point > UnicodeLimit) return false;
        Points.push_back(point);
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

void AppendUTF8(String& Text, uint32_t Point) {
    if (Point < 0x80) {
        Text += static_cast<char>(Point);
        return;
    }
    const int32_t more = Point < 0x800 ? 1 : Point < 0x10000 ? 2 : 3;
    static constexpr uint8_t leads[] = {0, 0xC0, 0xE0, 0xF0};
    Text += static_cast<char>(leads[more] | (Point >> (6 * more)));
    for (int32_t k = more - 1; k >= 0; --k) Text += static_cast<char>(0x80 | ((Point >> (6 * k)) & 0x3F));
}

// Big-endian code units of Width octets (2: BMPString, 4: UniversalString) as UTF-8; the octets as
// they are when their count is not a multiple of Width or a unit is out of range.
String WideToUTF8(const String& Octets, size_t Width) {
    if (Octets.size() % Width != 0) return Octets;
    String text;
    for (size_t i = 0; i < Octets.size(); i += Width) {
        uint32_t point = 0;
        for (size_t k = 0; k < Width; ++k) point = (point << 8) | static_cast<uint8_t>(Octets[i + k]);
        if (point > UnicodeLimit) return Octets;
        AppendUTF8(text, point);
    }
    return text;
}

String PointsToWide(const std::vector<uint32_t>& Points, size_t Width) {
    String octets;
    for (uint32_t point : Points)
        for (size_t k = Width; k-- > 0;) octets += static_cast<char>(point >> (8 * k));
    return octets;
}

size_t WideWidth(int32_t Tag) {
    return Tag == DerTagBMPString ? 2 : Tag == DerTagUniversalString ? 4 : 0;
}

// ---- String types -------------------------------------------------------------------------------

bool IsPrintableChar(char C) {
    static constexpr char others[] = " '()+,-./:=?";
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') ||
           std::find(std::begin(others), std::end(others) - 1, C) != std::end(others) - 1;
}

bool AllOf(const String& Text, bool (*Test)(char)) { return std::all_of(Text.begin(), Text.end(), Test); }

bool IsASCII(char C) { return static_cast<uint8_t>(C) < 0x80; }
bool IsNumericChar(char C) { return C == ' ' || (C >= '0' && C <= '9'); }
bool IsVisibleChar(char C) { return C >= ' ' && C <= '~'; }

// The code points of UTF-8 text of Unicode characters only: no surrogate code point, which readers
// refuse in every Unicode string type.
bool DecodeUnicode(const String& Text, std::vector<uint32_t>& Points) {
    return DecodeUTF8(Text, Points) &&
           std::none_of(Points.begin(), Points.end(), [](uint32_t p) { return p >= 0xD800 && p <= 0xDFFF; });
}

// Whether a value of the universal string type Tag can hold Text so that other programs read it.
bool CanHold(int32_t Tag, const String& Text) {
    std::vector<uint32_t> points;
    switch (Tag) {
        case DerTagPrintableString:
            return AllOf(Text, IsPrintableChar);
        case DerTagIA5String:
        case DerTagTeletexString:  // its ASCII part only: the rest of the T.61 set has no UTF-8 form here
            return AllOf(Text, IsASCII);
        case DerTagNumericString:
            return AllOf(Text, IsNumericChar);
        case DerTagVisibleString:
            return AllOf(Text, IsVisibleChar);
        case DerTagUTF8String:
        case DerTagUniversalString:
            return DecodeUnicode(Text, points);
        case DerTagBMPString:
            return DecodeUnicode(Text, points) &&
                   std::all_of(points.begin(), points.end(), [](uint32_t p) { return p <= BMPLimit; });
        default:
            return false;
    }
}

// Text that is not UTF-8 (8-bit text of an older code page) goes into a TeletexString, which holds
// any octets and which readers take as Latin-1: in a UTF8String no other program could read it.
int32_t ValueTag(const String& Type, const String& Text, int32_t ReadTag) {
    if (ReadTag != 0 && CanHold(ReadTag, Text)) return ReadTag;
    if (Type == OIDEMailAddress && AllOf(Text, IsASCII)) return DerTagIA5String;
    if (AllOf(Text, IsPrintableChar)) return DerTagPrintableString;
    return CanHold(DerTagUTF8String, Text) ? DerTagUTF8String : DerTagTeletexString;
}

// The universal string tag of a value element, 0 for any other element.
int32_t StringTag(const TDerNode* Value) {
    if (Value->GetTagClass() != DerClassUniversal || Value->GetConstructed()) return 0;
    const int32_t tag = Value->GetTag();
    const bool known = tag == DerTagUTF8String || (tag >= DerTagNumericString && tag <= DerTagIA5String) ||
                       tag == DerTagVisibleString || tag == DerTagUniversalString || tag == DerTagBMPString;
    return known ? tag : 0;
}

String ReadValue(const TDerNode* Value, int32_t Tag) {
    const size_t width = WideWidth(Tag);
    return width == 0 ? Value->GetStrVal() : WideToUTF8(Value->GetStrVal(), width);
}

void WriteValue(TDerNode* Value, const String& Type, const String& Text, int32_t ReadTag) {
    const int32_t tag = ValueTag(Type, Text, ReadTag);
    Value->SetTagClass(DerClassUniversal);
    Value->SetTag(tag);
    const size_t width = WideWidth(tag);
    std::vector<uint32_t> points;
    Value->SetStrVal(width != 0 && DecodeUTF8(Text, points) ? PointsToWide(points, width) : Text);
}

String LineType(const String& Line) { return Line.substr(0, Line.find('=')); }

bool HasJoinMark(const String& Type) { return !Type.empty() && Type[0] == NameLineJoinMark; }

// Whether line Index keeps the type octets of the attribute read at its place.
bool KeepsReadType(TStrings* Lines, const TReadName& Read, int32_t Index) {
    const TReadField& read = Read.List.Item(Index);
    return !read.DER.empty() && LineType(read.Text) == Lines->GetName(Index);
}

// The attribute of line Index: while it keeps the type read, the type's octets stay as read,
// whatever form of identifier they hold, and so does an unchanged value.
String AttributeDER(TStrings* Lines, const TReadName& Read, int32_t Index, bool KeepsType) {
    const TReadField& read = Read.List.Item(Index);
    if (KeepsType && read.Holds(Lines->Get(Index))) return read.DER;
    const String type = NameLineOID(Lines->GetName(Index));
    TDerNode attribute;
    if (KeepsType) {
        attribute.SetDERCode(read.DER);
        attribute.GetChild(1)->Clear();
    } else {
        attribute.AddChild()->SetOIDVal(type);
        attribute.AddChild();
    }
    const int32_t readTag = KeepsType ? Read.Tags[static_cast<size_t>(Index)] : 0;
    WriteValue(attribute.GetChild(1), type, Lines->GetValueFromIndex(Index), readTag);
    return attribute.GetDERCode();
}

void AddRDN(TDerNode* Name, std::vector<String>& Attributes, bool Sort) {
    // Upper-case hex sorts as the octets it spells.
    if (Sort) std::sort(Attributes.begin(), Attributes.end());
    TDerNode* rdn = Name->AddChild();
    rdn->SetTag(DerTagSet);
    for (const String& attribute : Attributes) rdn->AddChild()->SetDERCode(attribute);
}

}  // namespace

String NameLineOID(const String& Type) {
    return HasJoinMark(Type) ? Type.substr(1) : Type;
}

bool IsWritableLineType(const String& Type, bool NameLine) {
    return IsCanonicalOIDStr(NameLine ? NameLineOID(Type) : Type);
}

void ReadName(const TDerNode* Name, TStrings* Lines, TReadName& Read) {
    Lines->Clear();
    Read = TReadName();
    for (int32_t i = 0; i < Name->GetChildCount(); ++i) {
        const TDerNode* rdn = Name->GetChild(i);
        for (int32_t j = 0; j < rdn->GetChildCount(); ++j) {
            const TDerNode* attribute = rdn->GetChild(j);
            const TDerNode* value = attribute->GetChild(1);
            const int32_t tag = StringTag(value);
            const String line = attribute->GetChild(0)->GetOIDVal() + "=" + ReadValue(value, tag);
            Lines->Add(line);
            Read.List.Items.push_back(RememberField(attribute, line));
            Read.Tags.push_back(tag);
            Read.RDNs.push_back(i);
        }
    }
    Read.List.Whole = RememberField(Name, Lines->GetText());
}

bool JoinsPreviousRDN(TStrings* Lines, const TReadName& Read, int32_t Index) {
    if (Index <= 0 || Index >= Lines->GetCount()) return false;
    if (HasJoinMark(Lines->GetName(Index))) return true;
    const auto index = static_cast<size_t>(Index);
    return KeepsReadType(Lines, Read, Index) && KeepsReadType(Lines, Read, Index - 1) &&
           Read.RDNs[index] == Read.RDNs[index - 1];
}

int32_t FirstInvalidNameLine(TStrings* Lines, const TReadName& Read) {
    if (Read.List.Whole.Holds(Lines->GetText())) return -1;
    for (int32_t i = 0; i < Lines->GetCount(); ++i)
        if (!KeepsReadType(Lines, Read, i) && !IsWritableLineType(Lines->GetName(i), true)) return i;
    return -1;
}

void MakeName(TDerNode* Name, TStrings* Lines, const TReadName& Read) {
    if (Read.List.Whole.Holds(Lines->GetText())) {
        Name->SetDERCode(Read.List.Whole.DER);
        return;
    }
    Name->SetTag(DerTagSequence);
    Name->SetConstructedForm(true);
    std::vector<String> attributes;  // the encodings of the relative distinguished name being gathered
    bool anyRead = false;
    for (int32_t i = 0; i < Lines->GetCount(); ++i) {
        if (i > 0 && !JoinsPreviousRDN(Lines, Read, i)) {
            AddRDN(Name, attributes, !anyRead);
            attributes.clear();
            anyRead = false;
        }
        const bool keeps = KeepsReadType(Lines, Read, i);
        attributes.push_back(AttributeDER(Lines, Read, i, keeps));
        anyRead = anyRead || keeps;
    }
    if (!attributes.empty()) AddRDN(Name, attributes, !anyRead);
}

}  // namespace kx
