/*
 * Edits a signature algorithm identifier: eight radio buttons stand for known RSA signature
 * identifiers and a ninth for any other, typed into the edit; the result is always the edit's
 * text.
 */
#include "KXPropRSASign.h"

#include <iterator>

#include <QButtonGroup>

#include "KXQtText.h"
#include "ObjectIDs.h"
#include "ui_KXPropRSASign.h"

namespace kx {

namespace {

constexpr const char* SignatureOIDs[] = {OIDMD2WithRSA,    OIDMD4WithRSA,    OIDMD5WithRSA,    OIDSHA1WithRSA,
                                         OIDSHA224WithRSA, OIDSHA256WithRSA, OIDSHA384WithRSA, OIDSHA512WithRSA};
// kOtherItem is 8, one past the last known index, and serves as the button id of the Other radio.
constexpr int kOtherItem = static_cast<int>(std::size(SignatureOIDs));

}  // namespace

TRSASignatureDialog::TRSASignatureDialog(QWidget* Parent)
    : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TRSASignatureDialog>()) {
    ui->setupUi(this);
    auto* group = new QButtonGroup(this);
    int index = 0;
    // Button ids equal the indexes into SignatureOIDs, which Items lists in the same order.
    for (QAbstractButton* item : Items()) group->addButton(item, index++);
    group->addButton(ui->RadioOther, kOtherItem);
    connect(group, &QButtonGroup::idClicked, this, &TRSASignatureDialog::RadioOIDClick);
}

TRSASignatureDialog::~TRSASignatureDialog() = default;

void TRSASignatureDialog::SetAlgorithm(const String& OID) {
    ui->EditOID->setText(kxqt::ToQ(OID));
    ui->EditOID->setEnabled(false);
    const TItems items = Items();
    // E.g. OIDSHA256WithRSA matches index 5 and checks the SHA-256 radio with the edit left
    // disabled; an unknown identifier checks Other and enables the edit.
    for (int i = 0; i < kOtherItem; ++i)
        if (OID == SignatureOIDs[i]) {
            items[i]->setChecked(true);
            return;
        }
    ui->RadioOther->setChecked(true);
    ui->EditOID->setEnabled(true);
}

TRSASignatureDialog::TItems TRSASignatureDialog::Items() const {
    static_assert(std::size(SignatureOIDs) == std::tuple_size_v<TItems>);
    return {ui->RadioMD2,    ui->RadioMD4,    ui->RadioMD5,    ui->RadioSHA1,
            ui->RadioSHA224, ui->RadioSHA256, ui->RadioSHA384, ui->RadioSHA512};
}

String TRSASignatureDialog::GetAlgorithm() const { return kxqt::FromQ(ui->EditOID->text()); }

void TRSASignatureDialog::RadioOIDClick(int Index) {
    if (Index >= 0 && Index < kOtherItem) ui->EditOID->setText(SignatureOIDs[Index]);
    // Other keeps the current text and makes it editable; a known item overwrites the text and
    // locks it.
    ui->EditOID->setEnabled(Index == kOtherItem);
}

void TKX_RSASignatureProperty::Edit() {
    TRSASignatureDialog dialog;
    dialog.setWindowTitle(kxqt::ToQ(PropertyCaption(GetComponent(0), GetName())));
    dialog.SetAlgorithm(GetStrValue());
    if (dialog.Execute()) SetStrValue(dialog.GetAlgorithm());
}

}  // namespace kx
