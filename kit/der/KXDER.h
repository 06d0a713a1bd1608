// The DER node tree: a parser for the BER forms met in practice (high tag numbers, long lengths of up
// to four octets, indefinite lengths), a writer of definite lengths in the shortest form, typed
// accessors over the content octets, PEM armour, and module functions that move whole DER or PEM
// files to and from hex strings.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"

namespace kx {

using vcl::String;
using vcl::TStream;

// The unit's error: malformed or truncated encodings, lengths out of range, nesting too deep.
class EASN1Error : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// Universal tag numbers and the tag classes the kit names. End-of-contents (universal 0) is also
// the identifier of a node that has not been given one.
inline constexpr int32_t DerTagEndOfContents = 0;
inline constexpr int32_t DerTagBoolean = 1;
inline constexpr int32_t DerTagInteger = 2;
inline constexpr int32_t DerTagBitString = 3;
inline constexpr int32_t DerTagOctetString = 4;
inline constexpr int32_t DerTagNull = 5;
inline constexpr int32_t DerTagObjectIdentifier = 6;
inline constexpr int32_t DerTagUTF8String = 12;
inline constexpr int32_t DerTagSequence = 16;
inline constexpr int32_t DerTagSet = 17;
inline constexpr int32_t DerTagNumericString = 18;
inline constexpr int32_t DerTagPrintableString = 19;
inline constexpr int32_t DerTagTeletexString = 20;
inline constexpr int32_t DerTagIA5String = 22;
inline constexpr int32_t DerTagUTCTime = 23;
inline constexpr int32_t DerTagGeneralizedTime = 24;
inline constexpr int32_t DerTagVisibleString = 26;
inline constexpr int32_t DerTagUniversalString = 28;
inline constexpr int32_t DerTagBMPString = 30;
inline constexpr int32_t DerClassUniversal = 0;
inline constexpr int32_t DerClassContextSpecific = 2;

// Deepest level a node may have (a root is level 0). Real certificates stay near ten; the limit
// bounds the recursion of the parser, the writer and the length computation.
inline constexpr int32_t DerMaxLevel = 64;

class TDerNode {
public:
    TDerNode();
    ~TDerNode();
    TDerNode(const TDerNode&) = delete;
    TDerNode& operator=(const TDerNode&) = delete;

    // Frees the content octets and every child; the identifier, stored length, title and parent stay.
    void Clear();

    // ---- Parsing and writing --------------------------------------------------------------------
    // Parses one element into this node and returns the octets it consumed. A Size above 0 bounds
    // the parse and must equal the consumed count; with 0 or less the caller vouches that Buffer
    // holds one complete element.
    int32_t LoadFromBuffer(const void* Buffer, int32_t Size);
    void LoadFromStream(TStream* Stream);  // the whole stream, from its beginning
    void LoadFromFile(const String& FileName);
    void SaveToStream(TStream* Stream) const;  // at the stream's current position
    void SaveToFile(const String& FileName) const;
    String GetDERCode() const;
    void SetDERCode(const String& HexStr);

    // ---- PEM armour -----------------------------------------------------------------------------
    // True when a body was found and decoded into this node; false (node untouched) for text that is
    // not PEM.
    bool LoadFromPEMStream(TStream* Stream);
    bool LoadFromPEMFile(const String& FileName);
    void SaveToPEMStream(TStream* Stream) const;  // writes nothing when PEMTitle is empty
    void SaveToPEMFile(const String& FileName) const;

    // ---- Children -------------------------------------------------------------------------------
    TDerNode* AddChild();  // an untyped parent becomes a SEQUENCE first
    TDerNode* InsertChild(int32_t Index);
    TDerNode* DeleteChild(int32_t Index);  // detached, not freed: the caller owns it
    TDerNode* GetChild(int32_t Index) const;
    int32_t GetChildCount() const { return static_cast<int32_t>(FChildren.size()); }
    int32_t GetLevel() const;
    bool GetConstructed() const { return !FChildren.empty(); }
    TDerNode* GetParent() const { return FParent; }

    // ---- Identifier and length ------------------------------------------------------------------
    int32_t GetTagClass() const { return FTagClass; }
    void SetTagClass(int32_t Value) { FTagClass = Value; }
    int32_t GetTag() const { return FTag; }
    void SetTag(int32_t Value);
    // The content length the writer emits; -1 for an unlimited (indefinite-length) node.
    int32_t GetTagLength() const;
    bool GetUnlimited() const { return FTagLength == -1; }
    void SetUnlimited(bool Value);
    // Whether the identifier carries the constructed bit while the node has no children, so that an
    // empty SEQUENCE or SET is written as 30 00 or 31 00. Parsing keeps the bit of the encoding;
    // setting it drops any content octets, and assigning content clears it.
    bool GetConstructedForm() const { return FConstructedForm; }
    void SetConstructedForm(bool Value);

    const String& GetPEMTitle() const { return FPEMTitle; }
    void SetPEMTitle(const String& Value) { FPEMTitle = Value; }

    // ---- Content --------------------------------------------------------------------------------
    const uint8_t* GetData() const { return FData.empty() ? nullptr : FData.data(); }
    int32_t GetDataByteLen() const { return FDataByteLen; }
    void SetData(const void* Buffer, int32_t Size);

    String GetIntVal() const;
    void SetIntVal(const String& HexStr);
    String GetOctVal() const;
    void SetOctVal(const String& HexStr);
    String GetBitVal() const;
    void SetBitVal(const String& HexStr);
    String GetStrVal() const;
    void SetStrVal(const String& Text);
    String GetOIDVal() const;
    void SetOIDVal(const String& OIDStr);
    String GetTimeVal() const;
    void SetTimeVal(const String& Text);
    uint8_t GetBoolVal() const;
    void SetBoolVal(uint8_t Value);
    int32_t GetSmallVal() const;
    void SetSmallVal(int32_t Value);

private:
    // Parser and writer internals (DerParser.cpp, DerWriter.cpp).
    int32_t ParseElement(const uint8_t* Data, uint32_t Available, int32_t Level);
    int32_t ParseTree(const uint8_t* Data, uint32_t Available);
    int32_t ParseWhole(const uint8_t* Data, int32_t Size);
    TDerNode* AppendChild(int32_t ParentLevel);
    void AppendEncoding(std::vector<uint8_t>& Out) const;
    std::vector<uint8_t> Encode() const;

    // Content length worked out from the content itself, whatever length is stored.
    int32_t ContentLength() const;
    // After a change of this node's content or children: its own stored length and those of its
    // definite-length ancestors follow the new content.
    void ContentChanged();
    void AncestorsChanged();

    TDerNode* AttachChild(int32_t Index);
    void StoreData(const uint8_t* Buffer, int32_t Size);
    void ReleaseContent();
    void ApplyDefaultTag(int32_t DefaultTag);
    void SetHexContent(int32_t DefaultTag, const String& Prefix, const String& HexStr);

    TDerNode* FParent = nullptr;
    std::vector<TDerNode*> FChildren;
    int32_t FTagClass = 0;
    int32_t FTag = 0;
    int32_t FTagLength = 0;
    std::vector<uint8_t> FData;
    int32_t FDataByteLen = 0;
    String FPEMTitle;
    bool FConstructedForm = false;
};

// Display text of content octets: class 0 tag 6 gives the OID string, tags 19, 22 and 23 the octets
// as text, everything else the hex string.
String BytesToDerStr(const void* Buffer, int32_t Length, int32_t TagClass, int32_t Tag);
// The PEM body of a file, re-encoded, as hex, with its title; both empty when the file is not PEM.
String LoadDERFromPEMFile(const String& FileName, String& Title);
void SaveDERToPEMFile(const String& FileName, const String& Title, const String& DERHexStr);
String LoadDERFromFile(const String& FileName);
void SaveDERToFile(const String& FileName, const String& DERHexStr);
// SaveDERToFile and SaveDERToPEMFile for a private key: the file is written whole, only its owner may
// read it (vcl::WriteSecretFile), and the file's bytes made here are wiped on every path.
void SaveDERToSecretFile(const String& FileName, const String& DERHexStr);
void SaveDERToSecretPEMFile(const String& FileName, const String& Title, const String& DERHexStr);

}  // namespace kx
