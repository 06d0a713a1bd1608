// What a certificate remembers of the encoding it was loaded from, and the encoders of its fields.
//
// Each field keeps the text its property was given when read and the DER of the element it came
// from. While the property still holds that text the field is written from those octets, so a
// loaded certificate writes back octet for octet whatever string types, time types, parameters or
// unusual shapes it used; only an edited field is encoded anew. A certificate built from scratch
// remembers nothing and encodes every field.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes.h"
#include "KXDER.h"

namespace kx {

using vcl::TStrings;

// A field as read: the property text and the element's DER as hex (empty while nothing was read).
struct TReadField {
    String Text;
    String DER;
    bool Holds(const String& Value) const { return !DER.empty() && Value == Text; }
};

TReadField RememberField(const TDerNode* Node, const String& Text);

// A list property read from a sequence of elements: the whole text with the element holding them
// all, and each line with its own element.
struct TReadList {
    TReadField Whole;
    std::vector<TReadField> Items;
    // The line read at Index; an empty field past the end.
    const TReadField& Item(int32_t Index) const;
};

// A Name as read: one line per attribute, with its value's string tag (0 when not a universal
// string) and the index of the relative distinguished name holding it.
struct TReadName {
    TReadList List;
    std::vector<int32_t> Tags;
    std::vector<int32_t> RDNs;
};

// The fields of a loaded certificate that are not plain numbers. Trailing holds the elements after
// the public key in their order, with an empty entry where the extensions stood.
struct TX509ReadFields {
    TReadField Signature, NotBefore, NotAfter, PublicKeyAlgorithm, PublicKey, SignatureAlgorithm, SignatureValue;
    TReadName Issuer, Subject;
    TReadList Extensions;
    std::vector<String> Trailing;
};

using TFieldBuilder = std::function<void(TDerNode*)>;

// Adds a child to Parent: the element read for the field while Value is still the text it was read
// as, otherwise the one Build encodes.
void AddField(TDerNode* Parent, const TReadField& Read, const String& Value, const TFieldBuilder& Build);

// A time text of 15 characters (YYYYMMDDHHMMSSZ) as GeneralizedTime, any other as UTCTime.
void MakeTime(TDerNode* Node, const String& Text);

// Every attribute of every relative distinguished name becomes one line "OID=value", in order:
// repeated types and multi-valued names keep every value. BMPString and UniversalString values
// read as UTF-8, every other string type as its octets.
void ReadName(const TDerNode* Name, TStrings* Lines, TReadName& Read);
// Lines unchanged since reading give the Name read. Otherwise each line at the place of a read
// attribute of its type keeps that attribute's type octets, its grouping with the line before
// and, while unchanged, its octets; an edited value keeps its string type when that type can hold
// it. Other values become PrintableString when every character is in its set (IA5String for the
// e-mail attribute), UTF8String when it is UTF-8 text of Unicode characters and TeletexString,
// which holds any octets, otherwise. No lines and nothing read give the empty SEQUENCE.
// A new relative distinguished name of several attributes (lines joined by the mark) has them in
// the order of their encodings, as DER wants of a SET OF; one holding an attribute read keeps the
// order read.
void MakeName(TDerNode* Name, TStrings* Lines, const TReadName& Read);
// Whether MakeName writes line Index in the relative distinguished name of the line before it.
bool JoinsPreviousRDN(TStrings* Lines, const TReadName& Read, int32_t Index);
// The first line MakeName would encode with an identifier of its own text that IsCanonicalOIDStr
// refuses; -1 when there is none. Lines written from their octets, and lines that keep the type
// octets read, carry whatever identifier they were read with.
int32_t FirstInvalidNameLine(TStrings* Lines, const TReadName& Read);

}  // namespace kx
