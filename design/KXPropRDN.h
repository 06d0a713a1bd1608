// The editor of the certificate's names (Issuer, Subject) and the name dialog.
#pragma once

#include <memory>

#include "DesignIntf.h"
#include "KXPropCommon.h"

class QLineEdit;

namespace Ui {
class TKX_RDNDialog;
}

namespace kx {

// Seven fields for the usual attributes and a grid of further "identifier / value" rows.
class TKX_RDNDialog : public TKX_EditDialog {
    Q_OBJECT
public:
    explicit TKX_RDNDialog(QWidget* Parent = nullptr);
    ~TKX_RDNDialog() override;

    // The seven attributes go to their fields, the other lines to the grid in their order.
    void AssignFieldList(vcl::TStrings* List);
    // Sets the seven attributes, in field order, then the grid's rows, by the name=value rule
    // (an empty value removes the line).
    void ExtractFieldList(vcl::TStrings* List) const;

protected:
    bool CheckValues() override;

private:
    std::vector<QLineEdit*> BasicFields() const;

    std::unique_ptr<Ui::TKX_RDNDialog> ui;
};

// "..." opens the name dialog and writes back a new list on OK.
class TKX_RDNListProperty : public TKX_DialogListProperty {
public:
    using TKX_DialogListProperty::TKX_DialogListProperty;
    void Edit() override;
};

}  // namespace kx
