// What the design-time editors and dialogs share: their message texts (sInvalidObjectID is the
// kit's, shared with every other place that takes typed identifiers), the object-identifier check
// they apply to typed text, and the modal dialog frame (centred, checked when closed with OK).
#pragma once

#include <QDialog>

#include <functional>

#include "Classes.h"
#include "DesignIntf.h"
#include "DesignRegistry.h"
#include "KXUtils.h"

class QAbstractButton;
class QTableWidget;
class QTabWidget;

namespace kx {

using vcl::String;

inline constexpr char sHexStrInvalid[] = "Invalid hex string";
inline constexpr char sRSAKeyModulusInvalid[] = "Invalid hex value of the modulus";
inline constexpr char sRSAKeyExponentInvalid[] = "Invalid hex value of the exponent";
inline constexpr char sX509InvalidDateTime[] = "Invalid X509 date/time value: '%s'";
inline constexpr char sInvalidDateTimeField[] = "Invalid value in the %s field: '%s'";
inline constexpr char sX509EditKeyPropTitle[] = "Certificate public key (Algorithm: %s)";
inline constexpr char sAllFilesFilter[] = "All files (*.*)|*.*";

// IsOIDStr, with an arc too large for 32 bits counted as invalid rather than raised: typed text
// is never an error of the environment, only of the typist.
bool IsValidOIDText(const String& Text);

// The error box: error icon, one OK button.
void ShowDesignError(const String& Text);

// "%s.%s" of the component's name and a property name: the caption of most dialogs.
String PropertyCaption(const vcl::TComponent* Component, const String& PropName);

// Runs Action on every click of Button; a kit error it raises is shown in the error box, as the
// environment shows the errors of its buttons.
void OnClick(QAbstractButton* Button, std::function<void()> Action);

// A grid cell's text ("" for a cell never written) / a cell's new text.
String CellText(const QTableWidget* Grid, int Row, int Column);
void SetCellText(QTableWidget* Grid, int Row, int Column, const String& Text);

// A dialog opened for one edit: Execute shows it modal and centred on the screen; OK closes it
// only when CheckValues accepts the content.
class TKX_EditDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // True when closed with OK.
    bool Execute();
    void accept() override;

protected:
    // True when the content may be written back; otherwise it has already said why.
    virtual bool CheckValues() { return true; }
    // Switches Pages to Page, shows the error box and focuses Control; gives false for CheckValues.
    static bool Refuse(QTabWidget* Pages, QWidget* Page, QWidget* Control, const String& Message);
    // The first grid row whose trimmed first column is neither empty nor the type of a line the
    // certificate writes (IsWritableLineType; NameLines for the name dialog): switches to Page, says
    // so, selects that cell and gives false. True when every row passes.
    static bool CheckOIDColumn(QTabWidget* Pages, QWidget* Page, QTableWidget* Grid, bool NameLines);
};

// A string property typed without limit whose "..." opens a dialog.
class TKX_DialogStrProperty : public dsgn::TStringProperty {
public:
    using TStringProperty::TStringProperty;
    dsgn::TPropertyAttributes GetAttributes() const override { return dsgn::paDialog; }
    int GetEditLimit() const override { return dsgn::kUnlimitedEditLimit; }
};

// A string-list property, not editable as text, whose "..." opens a dialog.
class TKX_DialogListProperty : public dsgn::TClassProperty {
public:
    using TClassProperty::TClassProperty;
    dsgn::TPropertyAttributes GetAttributes() const override {
        return TClassProperty::GetAttributes() | dsgn::paDialog;
    }
};

// Runs Dialog (one with AssignFieldList and ExtractFieldList) on Editor's string list and, on OK,
// writes back a new list built by the dialog.
template <class D>
void EditFieldList(dsgn::TPropertyEditor& Editor, D& Dialog) {
    Dialog.AssignFieldList(static_cast<vcl::TStrings*>(Editor.GetOrdValue()));
    if (!Dialog.Execute()) return;
    vcl::TStringList list;
    Dialog.ExtractFieldList(&list);
    Editor.SetOrdValue(&list);
}

}  // namespace kx
