/*
 * Edits a certificate name list: AssignFieldList moves the seven usual attributes into their
 * fields and the rest into the grid, CheckValues refuses OK for a grid identifier the certificate
 * cannot write, and ExtractFieldList builds the new list that EditFieldList stores.
 */
#include "KXPropRDN.h"

#include "KXQtText.h"
#include "ObjectIDs.h"
#include "ui_KXPropRDN.h"

namespace kx {

namespace {

// The attributes of the seven fields, in field order: CN, C, L, ST, O, OU, e-mail.
constexpr const char* BasicAttributes[] = {OIDCommonName,       OIDCountryName,         OIDLocalityName,
                                           OIDStateOrProvinceName, OIDOrganizationName, OIDOrganizationalUnitName,
                                           OIDEMailAddress};

}  // namespace

TKX_RDNDialog::TKX_RDNDialog(QWidget* Parent) : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TKX_RDNDialog>()) {
    ui->setupUi(this);
    ui->GridFields->setHorizontalHeaderLabels({"Object ID", "Value"});
    ui->GridFields->horizontalHeader()->setStretchLastSection(true);
}

TKX_RDNDialog::~TKX_RDNDialog() = default;

std::vector<QLineEdit*> TKX_RDNDialog::BasicFields() const {
    return {ui->EditCN, ui->EditC, ui->EditL, ui->EditST, ui->EditO, ui->EditOU, ui->EditEMail};
}

void TKX_RDNDialog::AssignFieldList(vcl::TStrings* List) {
    vcl::TStringList rest;
    rest.Assign(List);
    int i = 0;
    for (QLineEdit* field : BasicFields()) {
        // Looking each attribute up by name in the shrinking copy means only the first line of a
        // repeated attribute goes to its field; later ones stay for the grid.
        const int index = rest.IndexOfName(BasicAttributes[i++]);
        if (index < 0) continue;
        field->setText(kxqt::ToQ(rest.GetValueFromIndex(index)));
        rest.Delete(index);
    }
    // Lines beyond the grid's row count are not shown, and so are absent from the new list built
    // on OK.
    for (int row = 0; row < rest.GetCount() && row < ui->GridFields->rowCount(); ++row) {
        SetCellText(ui->GridFields, row, 0, rest.GetName(row));
        SetCellText(ui->GridFields, row, 1, rest.GetValueFromIndex(row));
    }
}

void TKX_RDNDialog::ExtractFieldList(vcl::TStrings* List) const {
    int i = 0;
    for (QLineEdit* field : BasicFields()) List->SetValue(BasicAttributes[i++], kxqt::FromQ(field->text()));
    for (int row = 0; row < ui->GridFields->rowCount(); ++row) {
        const String name = vcl::Trim(CellText(ui->GridFields, row, 0));
        // Rows whose trimmed identifier is empty are skipped, whatever their value column holds.
        if (!name.empty()) List->SetValue(name, vcl::Trim(CellText(ui->GridFields, row, 1)));
    }
}

bool TKX_RDNDialog::CheckValues() {
    return CheckOIDColumn(ui->PageControl, ui->TabAdditional, ui->GridFields, true);
}

void TKX_RDNListProperty::Edit() {
    TKX_RDNDialog dialog;
    EditFieldList(*this, dialog);
}

}  // namespace kx
