// The registry a host keeps for the packages it loads: palette pages with their component classes,
// property editors and component editors, and the two services editors need from the host (message
// boxes and file dialogs).
//
// A package and its host may each carry a copy of this layer (a package is a shared library built
// with its own copy of the kit), so everything a package calls on the host's registry is virtual
// and runs in the host's code; a package sends its message boxes and file dialogs to the host
// through ForwardServices.
//
// Which editor serves a property: among the registrations whose type, class and name match, the
// most specific wins, compared in this order: a registered class beats "any class" and a nearer
// ancestor beats a farther one; then a registered name beats "any name"; then an object type nearer
// to the property's object class beats a farther one. Equally specific registrations: the later
// one wins. Nothing matching: no editor (the host shows the property its own way).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "DesignIntf.h"
#include "Dialogs.h"

namespace dsgn {

using vcl::TClassInfo;
using vcl::TPropKind;

// The properties a registration applies to by type: the kind and, for object kinds, the class the
// property's object must have or descend from (null: any).
struct TPropertyType {
    TPropKind Kind;
    const TClassInfo* ObjectClass = nullptr;
};

using TPropertyEditorFactory =
    std::function<std::unique_ptr<TPropertyEditor>(TDesignRegistry&, TComponent*, const TPropInfo&)>;
using TComponentEditorFactory =
    std::function<std::unique_ptr<TComponentEditor>(TDesignRegistry&, TComponent*)>;

// An editor class as registered: its name and how to make one.
template <class E>
TPropertyEditorFactory PropertyEditorOf() {
    return [](TDesignRegistry& d, TComponent* c, const TPropInfo& p) { return std::make_unique<E>(d, c, p); };
}
template <class E>
TComponentEditorFactory ComponentEditorOf() {
    return [](TDesignRegistry& d, TComponent* c) { return std::make_unique<E>(d, c); };
}

// A file dialog's settings. Filter has the kit's form, description and pattern pairs separated by
// "|" ("DER files (*.der)|*.der|PEM files (*.pem)|*.pem"); DefaultExt (no dot) is added to a typed
// name without an extension; a save dialog asks before overwriting.
struct TFileDialogRequest {
    bool Save = false;
    String Filter;
    String DefaultExt;
    String FileName;  // initial name
};

// Answers a file dialog: the chosen name, or "" when it was cancelled.
using TFileDialogHandler = std::function<String(const TFileDialogRequest&)>;

class TDesignRegistry {
public:
    TDesignRegistry();
    TDesignRegistry(const TDesignRegistry&) = delete;
    TDesignRegistry& operator=(const TDesignRegistry&) = delete;
    virtual ~TDesignRegistry() = default;

    // ---- Registration (what a package's Register calls) -------------------------------------------
    // Appends the classes to the page, creating the page after the existing ones.
    virtual void RegisterComponents(const String& Page, const std::vector<const TClassInfo*>& Classes);
    // ComponentClass null: any class; PropertyName empty: any name (compared ignoring case).
    virtual void RegisterPropertyEditor(const TPropertyType& Type, const TClassInfo* ComponentClass,
                                        const String& PropertyName, const String& EditorName,
                                        TPropertyEditorFactory Factory);
    // For the class and its descendants; the nearest class wins, then the later registration.
    virtual void RegisterComponentEditor(const TClassInfo* ComponentClass, const String& EditorName,
                                         TComponentEditorFactory Factory);

    // ---- Lookup (what a host calls) ---------------------------------------------------------------
    virtual std::vector<String> GetPages() const;
    // The page's classes in registration order; empty for an unknown page.
    virtual std::vector<const TClassInfo*> GetPageComponents(const String& Page) const;
    // The editor for Prop of Component, or null when no registration matches.
    virtual std::unique_ptr<TPropertyEditor> GetPropertyEditor(TComponent* Component, const TPropInfo& Prop);
    virtual std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component);

    // ---- Services (what editors call) ---------------------------------------------------------------
    // Through this process's vcl::MessageDlg.
    virtual int MessageDlg(const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons);
    // Through the handler set here; without one every dialog is cancelled.
    virtual String ExecuteFileDialog(const TFileDialogRequest& Request);
    TFileDialogHandler SetFileDialogHandler(TFileDialogHandler Handler);

    // Makes this copy's vcl::MessageDlg show its boxes through Host, when Host belongs to another
    // copy of the layer. A package calls it on loading, so that its boxes reach the host's handler.
    static void ForwardServices(TDesignRegistry& Host);

private:
    struct TPropertyRegistration {
        TPropertyType Type;
        const TClassInfo* ComponentClass;
        String PropertyName;
        String EditorName;
        TPropertyEditorFactory Factory;
    };
    struct TComponentRegistration {
        const TClassInfo* ComponentClass;
        String EditorName;
        TComponentEditorFactory Factory;
    };

    const TPropertyRegistration* FindPropertyRegistration(TComponent* Component, const TPropInfo& Prop) const;

    // Tells this copy of the layer from another one loaded with a package.
    const void* FCopy;
    std::vector<std::pair<String, std::vector<const TClassInfo*>>> FPages;
    std::vector<TPropertyRegistration> FPropertyEditors;
    std::vector<TComponentRegistration> FComponentEditors;
    TFileDialogHandler FFileDialogHandler;
};

}  // namespace dsgn
