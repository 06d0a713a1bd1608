// The editor of the certificate's extensions and the extensions dialog.
#pragma once

#include <memory>

#include "DesignIntf.h"
#include "KXPropCommon.h"

namespace Ui {
class TKX_X509ExtDialog;
}

namespace kx {

// One grid row per extension: identifier, hex value, critical ("Yes"/"No"). The value column has a
// "..." button opening the hex string dialog; the critical column a Yes/No drop-down.
class TKX_X509ExtDialog : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TKX_X509ExtDialog(dsgn::TDesignRegistry& Designer, QWidget* Parent = nullptr);
    ~TKX_X509ExtDialog() override;

    // Each "identifier=value critical-octet" line becomes a row; the octet 00 (or a value shorter
    // than one octet) reads "No", any other "Yes".
    void AssignFieldList(vcl::TStrings* List);
    // Each row with an identifier sets its line: the value followed by FF for "Yes", 00 otherwise.
    void ExtractFieldList(vcl::TStrings* List) const;

    // Places the "..." button or the drop-down on the current cell, by its column.
    void SelectCell(int Row, int Column);
    // "...": the hex string dialog on the current cell's text; OK writes its hex text back.
    void EditValueClick();

protected:
    bool CheckValues() override;

private:
    std::unique_ptr<Ui::TKX_X509ExtDialog> ui;
    dsgn::TDesignRegistry& FDesigner;
};

// "..." opens the extensions dialog and writes back a new list on OK.
class TKX_X509ExtProperty : public TKX_DialogListProperty {
public:
    using TKX_DialogListProperty::TKX_DialogListProperty;
    void Edit() override;
};

}  // namespace kx
