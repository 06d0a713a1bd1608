/*
 * Implements the base property and component editors. A property editor reads and writes its one
 * property of its one component through the vcl type-info accessors by property name. The
 * component editor asks the registry for each published property's editor and hands every editor
 * it gets to EditProperty.
 */
#include "DesignIntf.h"

#include "DesignRegistry.h"

namespace dsgn {

TPropertyEditor::TPropertyEditor(TDesignRegistry& Designer, TComponent* Component, const TPropInfo& Prop)
    : FDesigner(Designer), FComponent(Component), FProp(Prop) {}

TComponent* TPropertyEditor::GetComponent(int Index) const {
    // Only index 0, the single selected component, is valid; any other index goes to
    // vcl::ListIndexError.
    if (Index != 0) vcl::ListIndexError(Index);
    return FComponent;
}

String TPropertyEditor::GetStrValue() const { return vcl::GetStrProp(FComponent, FProp.Name); }
void TPropertyEditor::SetStrValue(const String& Value) { vcl::SetStrProp(FComponent, FProp.Name, Value); }
TObject* TPropertyEditor::GetOrdValue() const { return vcl::GetObjectProp(FComponent, FProp.Name); }
void TPropertyEditor::SetOrdValue(TObject* Value) { vcl::SetObjectProp(FComponent, FProp.Name, Value); }

String TClassProperty::GetValue() const {
    TObject* value = GetOrdValue();
    // A property holding no object shows as "(nil)".
    return vcl::Format("(%s)", {value ? value->ClassName() : String("nil")});
}

void TClassProperty::SetValue(const String&) {
    throw vcl::EPropertyError(vcl::Format("Property %s is not editable as text", {GetName()}));
}

TComponentEditor::TComponentEditor(TDesignRegistry& Designer, TComponent* Component)
    : FDesigner(Designer), FComponent(Component) {}

void TComponentEditor::Edit() {
    bool proceed = true;
    for (const TPropInfo* prop : FComponent->ClassInfo().AllProperties()) {
        // Properties without a registered editor are skipped without stopping the loop; each
        // editor is freed once EditProperty returns.
        std::unique_ptr<TPropertyEditor> editor = FDesigner.GetPropertyEditor(FComponent, *prop);
        if (editor) EditProperty(*editor, proceed);
        if (!proceed) return;
    }
}

void TComponentEditor::EditProperty(TPropertyEditor&, bool&) {}

}  // namespace dsgn
