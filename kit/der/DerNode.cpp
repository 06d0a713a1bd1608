// The node tree itself: children, identifier, stored lengths kept in step with edits, content and
// the typed accessors.

#include "KXDER.h"
#include "KXUtils.h"

namespace kx {

namespace {

constexpr char sNestingTooDeep[] = "Nesting too deep";

void CheckRoomForChild(int32_t ParentLevel) {
    if (ParentLevel >= DerMaxLevel) throw EASN1Error(sNestingTooDeep);
}

}  // namespace

TDerNode::TDerNode() = default;

TDerNode::~TDerNode() { ReleaseContent(); }

void TDerNode::ReleaseContent() {
    FData.clear();
    FDataByteLen = 0;
    for (TDerNode* child : FChildren) delete child;
    FChildren.clear();
}

void TDerNode::Clear() {
    ReleaseContent();
    ContentChanged();
}

// ---- Stored lengths -----------------------------------------------------------------------------

void TDerNode::ContentChanged() {
    if (!GetUnlimited()) FTagLength = ContentLength();
    AncestorsChanged();
}

void TDerNode::AncestorsChanged() {
    // An unlimited ancestor keeps its indefinite length, but a definite one above it (a parsed BER
    // tree may hold one) still has to grow or shrink with it.
    for (TDerNode* node = FParent; node; node = node->FParent)
        if (!node->GetUnlimited()) node->FTagLength = node->ContentLength();
}

int32_t TDerNode::GetTagLength() const { return FTagLength != 0 ? FTagLength : ContentLength(); }

void TDerNode::SetUnlimited(bool Value) {
    if (Value == GetUnlimited()) return;
    if (Value) {
        // An indefinite-length node inside a definite-length parent is not DER: the whole path up
        // to the root becomes unlimited.
        for (TDerNode* node = this; node; node = node->FParent) node->FTagLength = -1;
        return;
    }
    FTagLength = 0;
    ContentChanged();
}

void TDerNode::SetTag(int32_t Value) {
    FTag = Value;
    // Tags from 31 on take more identifier octets, which the parent's length counts.
    AncestorsChanged();
}

void TDerNode::SetConstructedForm(bool Value) {
    if (Value) {
        FData.clear();
        FDataByteLen = 0;
    }
    FConstructedForm = Value;
    ContentChanged();
}

// ---- Children -----------------------------------------------------------------------------------

TDerNode* TDerNode::AttachChild(int32_t Index) {
    auto* child = new TDerNode;
    child->FParent = this;
    FChildren.insert(FChildren.begin() + Index, child);
    return child;
}

TDerNode* TDerNode::AppendChild(int32_t ParentLevel) {
    CheckRoomForChild(ParentLevel);
    ApplyDefaultTag(DerTagSequence);
    return AttachChild(GetChildCount());
}

TDerNode* TDerNode::AddChild() {
    TDerNode* child = AppendChild(GetLevel());
    ContentChanged();
    return child;
}

TDerNode* TDerNode::InsertChild(int32_t Index) {
    if (Index < 0 || Index > GetChildCount()) vcl::ListIndexError(Index);
    CheckRoomForChild(GetLevel());
    TDerNode* child = AttachChild(Index);
    ContentChanged();
    return child;
}

TDerNode* TDerNode::DeleteChild(int32_t Index) {
    TDerNode* child = GetChild(Index);
    FChildren.erase(FChildren.begin() + Index);
    child->FParent = nullptr;
    ContentChanged();
    return child;
}

TDerNode* TDerNode::GetChild(int32_t Index) const {
    if (Index < 0 || Index >= GetChildCount()) vcl::ListIndexError(Index);
    return FChildren[static_cast<size_t>(Index)];
}

int32_t TDerNode::GetLevel() const {
    int32_t level = 0;
    for (const TDerNode* node = FParent; node; node = node->FParent) ++level;
    return level;
}

// ---- Content ------------------------------------------------------------------------------------

void TDerNode::StoreData(const uint8_t* Buffer, int32_t Size) {
    if (!Buffer || Size <= 0) Size = 0;
    FData.assign(Buffer, Buffer + Size);
    FDataByteLen = Size;
    FConstructedForm = false;  // content octets make the node primitive
}

void TDerNode::SetData(const void* Buffer, int32_t Size) {
    StoreData(static_cast<const uint8_t*>(Buffer), Size);
    ContentChanged();
}

void TDerNode::ApplyDefaultTag(int32_t DefaultTag) {
    if (FTagClass == DerClassUniversal && FTag == DerTagEndOfContents) FTag = DefaultTag;
}

void TDerNode::SetHexContent(int32_t DefaultTag, const String& Prefix, const String& HexStr) {
    // Decoded before anything changes, so a text that is not hex leaves the node as it was.
    const String content = Prefix + HexStrToStr(HexStr);
    ApplyDefaultTag(DefaultTag);
    SetData(content.data(), static_cast<int32_t>(content.size()));
}

String TDerNode::GetIntVal() const { return BytesToHexStr(GetData(), FDataByteLen); }

void TDerNode::SetIntVal(const String& HexStr) { SetHexContent(DerTagInteger, String(), HexStr); }

String TDerNode::GetOctVal() const { return BytesToHexStr(GetData(), FDataByteLen); }

void TDerNode::SetOctVal(const String& HexStr) { SetHexContent(DerTagOctetString, String(), HexStr); }

String TDerNode::GetBitVal() const {
    if (FDataByteLen <= 1) return String();
    return BytesToHexStr(FData.data() + 1, FDataByteLen - 1);  // past the unused-bits octet
}

void TDerNode::SetBitVal(const String& HexStr) {
    SetHexContent(DerTagBitString, String(1, '\0'), HexStr);  // no unused bits
}

String TDerNode::GetStrVal() const { return String(FData.begin(), FData.end()); }

void TDerNode::SetStrVal(const String& Text) {
    ApplyDefaultTag(DerTagPrintableString);
    SetData(Text.data(), static_cast<int32_t>(Text.size()));
}

String TDerNode::GetOIDVal() const { return BytesToOIDStr(GetData(), FDataByteLen); }

void TDerNode::SetOIDVal(const String& OIDStr) {
    SetHexContent(DerTagObjectIdentifier, String(), OIDStrToHexStr(OIDStr));
}

String TDerNode::GetTimeVal() const { return String(FData.begin(), FData.end()); }

void TDerNode::SetTimeVal(const String& Text) {
    ApplyDefaultTag(DerTagUTCTime);
    SetData(Text.data(), static_cast<int32_t>(Text.size()));
}

uint8_t TDerNode::GetBoolVal() const { return FData.empty() ? 0 : FData[0]; }

void TDerNode::SetBoolVal(uint8_t Value) {
    ApplyDefaultTag(DerTagBoolean);
    SetData(&Value, 1);
}

int32_t TDerNode::GetSmallVal() const {
    uint32_t value = 0;
    for (uint8_t octet : FData) value = (value << 8) | octet;
    return static_cast<int32_t>(value);
}

void TDerNode::SetSmallVal(int32_t Value) {
    String hex = vcl::IntToHex(static_cast<uint32_t>(Value), 2);
    if (hex.size() % 2 != 0) hex.insert(hex.begin(), '0');
    SetHexContent(DerTagInteger, String(), hex);
}

}  // namespace kx
