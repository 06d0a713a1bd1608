// The design-time interface a host (a form designer, a test) offers to packages: property editors,
// which show and change one published property of the selected component, and component editors,
// the default action on a component. Neither knows any concrete editor; the registry
// (DesignRegistry.h) says which editor serves which property or component.
//
// Editors work on one selected component. Message boxes go through vcl::MessageDlg, file dialogs
// through the registry's ExecuteFileDialog, so a host can show real dialogs and a test can answer
// them.
#pragma once

#include <cstdint>

#include "Classes.h"
#include "SysUtils.h"
#include "TypInfo.h"

namespace dsgn {

using vcl::String;
using vcl::TComponent;
using vcl::TObject;
using vcl::TPropInfo;

class TDesignRegistry;

// What the inspector may do with a property, a set of flags.
enum TPropertyAttribute : uint32_t {
    paDialog = 1u << 0,             // a "..." button calls Edit
    paReadOnly = 1u << 1,           // the value is shown only; nothing may be typed
    paNotEditableAsText = 1u << 2,  // a class value: shown by its class name, changed only by Edit
};
using TPropertyAttributes = uint32_t;

// Inspector text limits: a limit of 0 means the typed text is not limited.
inline constexpr int kDefaultEditLimit = 255;
inline constexpr int kUnlimitedEditLimit = 0;

// One property of one component. Created by the registry for each inspection and freed after it.
class TPropertyEditor {
public:
    TPropertyEditor(TDesignRegistry& Designer, TComponent* Component, const TPropInfo& Prop);
    TPropertyEditor(const TPropertyEditor&) = delete;
    TPropertyEditor& operator=(const TPropertyEditor&) = delete;
    virtual ~TPropertyEditor() = default;

    // The selected components; only index 0 exists (EListError otherwise).
    TComponent* GetComponent(int Index) const;
    const TPropInfo& GetPropInfo() const { return FProp; }
    const String& GetName() const { return FProp.Name; }
    TDesignRegistry& Designer() const { return FDesigner; }
    // The class name the editor was registered under.
    const String& GetEditorName() const { return FEditorName; }

    // The property as a string (string properties) / as its object (class properties: lists,
    // sub-objects). SetOrdValue hands the object to the component, which copies it.
    String GetStrValue() const;
    void SetStrValue(const String& Value);
    TObject* GetOrdValue() const;
    void SetOrdValue(TObject* Value);

    virtual TPropertyAttributes GetAttributes() const { return 0; }
    virtual int GetEditLimit() const { return kDefaultEditLimit; }
    // The inspector's text and what it does with typed text.
    virtual String GetValue() const = 0;
    virtual void SetValue(const String& Value) = 0;
    // The "..." action; nothing by default.
    virtual void Edit() {}

private:
    friend class TDesignRegistry;
    TDesignRegistry& FDesigner;
    TComponent* FComponent;
    const TPropInfo& FProp;
    String FEditorName;
};

// A string property: the typed text is stored as it is.
class TStringProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    String GetValue() const override { return GetStrValue(); }
    void SetValue(const String& Value) override { SetStrValue(Value); }
};

// An object property: the inspector shows "(class name)"; typing raises EPropertyError.
class TClassProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() const override { return paNotEditableAsText; }
    String GetValue() const override;
    void SetValue(const String& Value) override;
};

// The default action on a component (a double-click in the designer).
class TComponentEditor {
public:
    TComponentEditor(TDesignRegistry& Designer, TComponent* Component);
    TComponentEditor(const TComponentEditor&) = delete;
    TComponentEditor& operator=(const TComponentEditor&) = delete;
    virtual ~TComponentEditor() = default;

    TComponent* GetComponent() const { return FComponent; }
    TDesignRegistry& Designer() const { return FDesigner; }
    const String& GetEditorName() const { return FEditorName; }

    // Offers the editor of every published property that has one, in declaration order, to
    // EditProperty until it clears Continue.
    virtual void Edit();
    // Nothing by default.
    virtual void EditProperty(TPropertyEditor& Prop, bool& Continue);

private:
    friend class TDesignRegistry;
    TDesignRegistry& FDesigner;
    TComponent* FComponent;
    String FEditorName;
};

}  // namespace dsgn
