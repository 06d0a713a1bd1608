/*
 * Base for components whose content lives in a DER tree: each property and file exchange builds a
 * local TDerNode root, then MakeDERTree fills it or LoadDERTree reads it. Both hooks do nothing
 * here, and only the PEM title is stored.
 */
#include "KXX509.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_DERComponent) {
    using T = TKX_DERComponent;
    static const vcl::TClassInfo info = vcl::TClassBuilder<T>("TKX_DERComponent", &TKX_Component::StaticClassInfo())
                                            .Str("PEMTitle", &T::GetPEMTitle, &T::SetPEMTitle)
                                            .Str("DERCode", &T::GetDERCode, &T::SetDERCode);
    return info;
}

TKX_DERComponent::TKX_DERComponent(TComponent* AOwner) : TKX_Component(AOwner) {}

void TKX_DERComponent::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TKX_DERComponent*>(Source);
    if (source == nullptr) {
        TKX_Component::Assign(Source);
        return;
    }
    // The code first: a source that cannot be written leaves the title as it was.
    const String code = source->GetDERCode();
    FPEMTitle = source->GetPEMTitle();
    SetDERCode(code);
}

// Encodes a freshly built tree, so the text always reflects the component's current state.
String TKX_DERComponent::GetDERCode() const {
    TDerNode root;
    MakeDERTree(&root);
    return root.GetDERCode();
}

void TKX_DERComponent::SetDERCode(const String& Value) {
    TDerNode root;
    root.SetDERCode(Value);
    LoadDERTree(&root);
}

// The file is parsed wholly into the local root, so malformed input throws before LoadDERTree
// touches the component.
void TKX_DERComponent::LoadFromDERFile(const String& FileName) {
    TDerNode root;
    root.LoadFromFile(FileName);
    LoadDERTree(&root);
}

void TKX_DERComponent::SaveToDERFile(const String& FileName) const {
    TDerNode root;
    MakeDERTree(&root);
    root.SaveToFile(FileName);
}

void TKX_DERComponent::LoadFromPEMFile(const String& FileName) {
    TDerNode root;
    // Text without a PEM body leaves the root empty, which the descendant's reader then refuses.
    root.LoadFromPEMFile(FileName);
    // Taken before LoadDERTree, so the title changes even when the descendant then refuses the
    // content.
    FPEMTitle = root.GetPEMTitle();
    LoadDERTree(&root);
}

void TKX_DERComponent::SaveToPEMFile(const String& FileName) const {
    TDerNode root;
    // Set before building, so the root carries the title into the PEM armour.
    root.SetPEMTitle(FPEMTitle);
    MakeDERTree(&root);
    root.SaveToPEMFile(FileName);
}

void TKX_DERComponent::LoadDERTree(TDerNode*) {}

void TKX_DERComponent::MakeDERTree(TDerNode*) const {}

}  // namespace kx
