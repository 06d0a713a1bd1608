/*
 * Builds and reads design-time module roots, places new components under numbered default names,
 * and converts properties to and from inspector text according to their kind. TDesignRoot carries
 * its own TClassInfo, whose parent is TComponent's, so the root reports whatever class name a form
 * file gave it. PropertyText and SetPropertyText switch on TPropKind. SetPropertyText parses the
 * text before it checks for a setter, and it resolves component references by name through
 * ReferenceCandidates.
 */
#include "DesignModule.h"

#include <limits>

#include "FormFiles.h"

namespace dsgn {

TDesignRoot::TDesignRoot(const String& ClassName) : TComponent(nullptr) {
    FInfo.Name = ClassName;
    FInfo.Parent = &TComponent::StaticClassInfo();
    SetDesigning(true);
}

std::unique_ptr<TDesignRoot> NewDesignModule() {
    auto root = std::make_unique<TDesignRoot>("TDataModule1");
    root->SetName("DataModule1");
    return root;
}

std::unique_ptr<TDesignRoot> ReadDesignModule(const String& Text) {
    auto root = std::make_unique<TDesignRoot>(vcl::ReadFormClassName(Text));
    // If the reader throws, root is destroyed during unwinding, so nothing from a malformed file
    // is kept.
    vcl::ReadComponentText(Text, root.get(), nullptr);
    root->SetDesigning(true);  // components the file created
    return root;
}

std::unique_ptr<TDesignRoot> ReadDesignModuleFile(const String& FileName) {
    vcl::TMemoryStream file;
    file.LoadFromFile(FileName);
    const auto* octets = reinterpret_cast<const char*>(file.GetMemory());
    // A null buffer, which the check allows for, gives empty text; otherwise exactly GetSize bytes
    // become the text, so no terminator is needed.
    return ReadDesignModule(octets ? String(octets, static_cast<size_t>(file.GetSize())) : String());
}

void RegisterPaletteClasses(const TDesignRegistry& Registry) {
    for (const String& page : Registry.GetPages())
        for (const TClassInfo* cls : Registry.GetPageComponents(page)) vcl::RegisterClass(*cls);
}

String DefaultComponentName(const TComponent& Root, const TClassInfo& Class) {
    String base = Class.Name;
    // Only a leading T or t is dropped, and only when something remains: "TKX_DES" gives "KX_DES",
    // but a class named "T" stays "T".
    if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
    // Counts up from 1 and takes the first free name: with Cipher1 and Cipher2 present the result
    // is Cipher3, and a gap such as a missing Cipher1 is filled first.
    for (int n = 1;; ++n) {
        String name = base + vcl::IntToStr(n);
        if (!Root.FindComponent(name)) return name;
    }
}

TComponent* PlaceComponent(TComponent& Root, const TClassInfo& Class) {
    if (!Class.Create) throw vcl::EComponentError("Cannot create a component of the abstract class " + Class.Name);
    const String name = DefaultComponentName(Root, Class);
    // The unique_ptr frees the new component if naming it or setting its design state throws;
    // release then leaves it to Root, which was passed as its owner.
    std::unique_ptr<TComponent> component(Class.Create(&Root));
    component->SetName(name);
    component->SetDesigning(true);
    return component.release();
}

namespace {

String ObjectText(TObject* Object) { return vcl::Format("(%s)", {Object ? Object->ClassName() : String("nil")}); }

int64_t OrdinalFromText(const TPropInfo& Prop, const String& Typed) {
    const String text = vcl::Trim(Typed);
    if (Prop.Kind == vcl::pkBoolean || Prop.Kind == vcl::pkEnumeration) {
        // Booleans accept only True or False, ignoring case and surrounding spaces, and anything
        // else maps to -1. A negative value from GetEnumValue is treated the same way, and both
        // raise EConvertError.
        const int v = Prop.Kind == vcl::pkBoolean ? (vcl::SameText(text, "True") ? 1 : vcl::SameText(text, "False") ? 0 : -1)
                                                 : vcl::GetEnumValue(Prop, text);
        if (v < 0) throw vcl::EConvertError(vcl::Format("'%s' is not a valid value of %s", {Typed, Prop.Name}));
        return v;
    }
    int64_t v = 0;
    const bool signedKind = Prop.Kind == vcl::pkInteger;
    // pkInteger is held to the int32 range and pkCardinal to 0..4294967295, so "-1" fails for a
    // cardinal property and "2147483648" fails for an integer one.
    const int64_t low = signedKind ? std::numeric_limits<int32_t>::min() : 0;
    const int64_t high = signedKind ? std::numeric_limits<int32_t>::max() : std::numeric_limits<uint32_t>::max();
    if (!vcl::TryStrToInt64(text, v) || v < low || v > high)
        throw vcl::EConvertError(vcl::Format("'%s' is not a valid integer value", {Typed}));
    return v;
}

[[noreturn]] void NotEditable(const TPropInfo& Prop) {
    throw vcl::EPropertyError(vcl::Format("Property %s is not editable as text", {Prop.Name}));
}

}  // namespace

String PropertyText(TComponent* Component, const TPropInfo& Prop) {
    switch (Prop.Kind) {
        case vcl::pkInteger:
        case vcl::pkCardinal:
            return vcl::IntToStr(Prop.GetOrd(Component));
        case vcl::pkBoolean:
            return Prop.GetOrd(Component) ? "True" : "False";
        case vcl::pkEnumeration: {
            const int64_t v = Prop.GetOrd(Component);
            // An ordinal outside the EnumNames table is shown as its number: 7 with three names
            // gives "7".
            return v >= 0 && v < static_cast<int64_t>(Prop.EnumNames.size()) ? Prop.EnumNames[static_cast<size_t>(v)]
                                                                               : vcl::IntToStr(v);
        }
        case vcl::pkString:
            return Prop.GetStr(Component);
        case vcl::pkComponent: {
            // dynamic_cast yields null both for no object and for an object that is not a
            // component, and both show as empty text.
            auto* target = dynamic_cast<TComponent*>(Prop.GetObject(Component));
            return target ? target->GetName() : String();
        }
        case vcl::pkStrings:
        case vcl::pkSubObject:
            return ObjectText(Prop.GetObject(Component));
        case vcl::pkEvent:
            return Component->GetEventHandlerName(Prop.Name);
    }
    return String();
}

void SetPropertyText(TComponent* Component, const TPropInfo& Prop, const String& Text) {
    switch (Prop.Kind) {
        case vcl::pkInteger:
        case vcl::pkCardinal:
        case vcl::pkBoolean:
        case vcl::pkEnumeration: {
            // The text is parsed before the setter is checked, so bad text raises EConvertError
            // even on a read-only property.
            const int64_t v = OrdinalFromText(Prop, Text);
            if (!Prop.SetOrd) NotEditable(Prop);
            Prop.SetOrd(Component, v);
            return;
        }
        case vcl::pkString:
            if (!Prop.SetStr) NotEditable(Prop);
            Prop.SetStr(Component, Text);
            return;
        case vcl::pkComponent: {
            TComponent* target = nullptr;
            if (!Text.empty()) {
                // Every candidate is checked and the last one whose name matches, ignoring case,
                // wins. Empty text skips the lookup and clears the reference.
                for (TComponent* c : ReferenceCandidates(Component, Prop))
                    if (vcl::SameText(c->GetName(), Text)) target = c;
                if (!target) throw vcl::EConvertError(vcl::Format("Invalid property value: '%s'", {Text}));
            }
            if (!Prop.SetObject) NotEditable(Prop);
            Prop.SetObject(Component, target);
            return;
        }
        default:
            NotEditable(Prop);
    }
}

std::vector<TComponent*> ReferenceCandidates(TComponent* Component, const TPropInfo& Prop) {
    std::vector<TComponent*> found;
    TComponent* owner = Component->GetOwner();
    // Without an owner or an object class no component can be named, so the list stays empty.
    if (!owner || !Prop.ObjectClass) return found;
    const TClassInfo& wanted = *Prop.ObjectClass();
    for (int i = 0; i < owner->GetComponentCount(); ++i) {
        TComponent* c = owner->GetComponent(i);
        // InheritsFrom admits the wanted class and its descendants. Component itself is left out,
        // so a component is never offered as a reference to itself.
        if (c != Component && c->InheritsFrom(wanted)) found.push_back(c);
    }
    return found;
}

}  // namespace dsgn
