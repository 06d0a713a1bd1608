/*
 * Writes a certificate field back from the DER it was read with while its property text is
 * unchanged, and otherwise encodes it through a builder; also picks a time element's tag.
 */
#include "X509Fields.h"

namespace kx {

namespace {

constexpr size_t GeneralizedTimeLength = 15;  // YYYYMMDDHHMMSSZ

}  // namespace

TReadField RememberField(const TDerNode* Node, const String& Text) { return {Text, Node->GetDERCode()}; }

const TReadField& TReadList::Item(int32_t Index) const {
    static const TReadField nothing;
    // Any index outside Items, negative included, gives the shared empty field, whose empty DER
    // makes Holds false, so the caller encodes that line anew.
    return Index >= 0 && static_cast<size_t>(Index) < Items.size() ? Items[static_cast<size_t>(Index)] : nothing;
}

void AddField(TDerNode* Parent, const TReadField& Read, const String& Value, const TFieldBuilder& Build) {
    TDerNode* node = Parent->AddChild();
    if (Read.Holds(Value))
        node->SetDERCode(Read.DER);
    else
        Build(node);
}

void MakeTime(TDerNode* Node, const String& Text) {
    // Only the length decides: a 13-character text, for one, gets UTCTime.
    Node->SetTag(Text.size() == GeneralizedTimeLength ? DerTagGeneralizedTime : DerTagUTCTime);
    Node->SetTimeVal(Text);
}

}  // namespace kx
