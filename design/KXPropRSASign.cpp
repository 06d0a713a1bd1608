#include "KXPropRSASign.h"

#include <QButtonGroup>

#include "KXQtText.h"
#include "ObjectIDs.h"
#include "ui_KXPropRSASign.h"

namespace kx {

namespace {

constexpr const char* SignatureOIDs[] = {OIDMD2WithRSA, OIDMD4WithRSA, OIDMD5WithRSA, OIDSHA1WithRSA};
constexpr int kOtherItem = 4;

}  // namespace

TRSASignatureDialog::TRSASignatureDialog(QWidget* Parent)
    : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TRSASignatureDialog>()) {
    ui->setupUi(this);
    auto* group = new QButtonGroup(this);
    int index = 0;
    for (QRadioButton* item : {ui->RadioMD2, ui->RadioMD4, ui->RadioMD5, ui->RadioSHA1, ui->RadioOther})
        group->addButton(item, index++);
    connect(group, &QButtonGroup::idClicked, this, &TRSASignatureDialog::RadioOIDClick);
}

TRSASignatureDialog::~TRSASignatureDialog() = default;

void TRSASignatureDialog::SetAlgorithm(const String& OID) {
    ui->EditOID->setText(kxqt::ToQ(OID));
    ui->EditOID->setEnabled(false);
    QAbstractButton* items[] = {ui->RadioMD2, ui->RadioMD4, ui->RadioMD5, ui->RadioSHA1};
    for (int i = 0; i < kOtherItem; ++i)
        if (OID == SignatureOIDs[i]) {
            items[i]->setChecked(true);
            return;
        }
    ui->RadioOther->setChecked(true);
    ui->EditOID->setEnabled(true);
}

String TRSASignatureDialog::GetAlgorithm() const { return kxqt::FromQ(ui->EditOID->text()); }

void TRSASignatureDialog::RadioOIDClick(int Index) {
    if (Index >= 0 && Index < kOtherItem) ui->EditOID->setText(SignatureOIDs[Index]);
    ui->EditOID->setEnabled(Index == kOtherItem);
}

void TKX_RSASignatureProperty::Edit() {
    TRSASignatureDialog dialog;
    dialog.setWindowTitle(kxqt::ToQ(PropertyCaption(GetComponent(0), GetName())));
    dialog.SetAlgorithm(GetStrValue());
    if (dialog.Execute()) SetStrValue(dialog.GetAlgorithm());
}

}  // namespace kx
