/*
 * A Qt page shows and edits the certificate component found in the form's data as "Cert1",
 * together with the RSA component found as "RSAforCert". The constructor sets up the field arrays,
 * the extension grid and a Yes/No drop-down, then binds the handlers and shows the certificate.
 * Edits are written straight into the certificate: name fields set values in the issuer or subject
 * list, the six validity fields rebuild a time text, and an extension row becomes a line whose
 * value ends in a critical flag, "FF" or "00". Loading a file shows the certificate again, and
 * signing shows the key and signature again.
 */
#include "CertPage.h"

#include <cctype>
#include <iterator>

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>

#include "DemoText.h"
#include "KXUtils.h"
#include "ObjectIDs.h"
#include "RSAKeyCoding.h"
#include "fmain.h"
#include "ui_CertPage.h"

namespace demo {

namespace {

// Filters are description|pattern pairs; loading defaults to the der extension and saving to pem.
const TFileDialogSettings kCertLoadSettings{"DER files (*.der)|*.der|PEM files (*.pem)|*.pem", "der"};
const TFileDialogSettings kCertSaveSettings{"DER files (*.der)|*.der|PEM files (*.pem)|*.pem", "pem"};
const TFileDialogSettings kKeyFileSettings{"RSA keys (*.keyrsa)|*.keyrsa", "keyrsa"};

// The attributes of the seven name fields: CN, C, L, ST, O, OU and e-mail.
const char* const kNameAttributes[] = {kx::OIDCommonName,          kx::OIDCountryName,
                                       kx::OIDLocalityName,        kx::OIDStateOrProvinceName,
                                       kx::OIDOrganizationName,    kx::OIDOrganizationalUnitName,
                                       kx::OIDEMailAddress};

// The signature items' algorithms in the order of the radio buttons; "Other" has none.
const char* const kSignatureAlgorithms[] = {kx::OIDMD2WithRSA,    kx::OIDMD4WithRSA,    kx::OIDMD5WithRSA,
                                            kx::OIDSHA1WithRSA,   kx::OIDSHA224WithRSA, kx::OIDSHA256WithRSA,
                                            kx::OIDSHA384WithRSA, kx::OIDSHA512WithRSA};

// The grid has a fixed 32 rows, so only the first 32 extensions are shown.
constexpr int kExtensionRows = 32;
constexpr int kCriticalColumn = 2;

// Both of these OIDs count as an RSA key, so either one gets its modulus and exponent shown.
bool IsRsaKeyAlgorithm(const String& OID) { return OID == kx::OIDRSAEncryption || OID == kx::OIDX500RSA; }

// A grid cell's text; cells that were never written have no item.
String CellText(const QTableWidget* Grid, int Row, int Column) {
    const QTableWidgetItem* item = Grid->item(Row, Column);
    // Text is trimmed, so a cell holding only spaces reads as empty.
    return item == nullptr ? String() : vcl::Trim(FromQ(item->text()));
}

void SetCellText(QTableWidget* Grid, int Row, int Column, const String& Text) {
    // An existing item is reused, which keeps the non-editable flag set on the critical column's
    // items.
    if (QTableWidgetItem* item = Grid->item(Row, Column))
        item->setText(ToQ(Text));
    else
        Grid->setItem(Row, Column, new QTableWidgetItem(ToQ(Text)));
}

}  // namespace

void ShowNameValue(vcl::TStrings* Names, const String& Attribute, QLineEdit* Field) {
    // The field is set only when the attribute is present; otherwise it keeps the text it had.
    if (Names->IndexOfName(Attribute) >= 0) Field->setText(ToQ(Names->GetValue(Attribute)));
}

// An empty field reads as zero, so a cleared validity field gives 0 rather than an error.
int32_t EditToInt(const QLineEdit* Field) {
    const String text = FromQ(Field->text());
    return text.empty() ? 0 : vcl::StrToInt(text);
}

// The certificate and RSA components are looked up by name in the form's data, not created by the
// page.
TCertPage::TCertPage(TForm1& Form)
    : ui(std::make_unique<Ui::TabX509>()),
      FForm(Form),
      FCert(Form.Data().Find<kx::TKX_X509Certificate>("Cert1")),
      FRSA(Form.Data().Find<kx::TKX_RSACryptography>("RSAforCert")) {
    ui->setupUi(this);
    // The order of the fields matches kNameAttributes: index 0 is CN and index 6 is e-mail.
    FIssuerFields = {ui->EditCertCN, ui->EditCertC, ui->EditCertL, ui->EditCertST,
                     ui->EditCertO,  ui->EditCertOU, ui->EditCertEMail};
    FSubjectFields = {ui->EditCertSubCN, ui->EditCertSubC, ui->EditCertSubL, ui->EditCertSubST,
                      ui->EditCertSubO,  ui->EditCertSubOU, ui->EditCertSubEMail};
    // Year, month, day, hour, minute and second, in the order StrToYMDHNS fills and YMDHNSToStr
    // takes them.
    FValidFrom = {ui->EditCertValidFromY, ui->EditCertValidFromM, ui->EditCertValidFromD,
                  ui->EditCertValidFromH, ui->EditCertValidFromN, ui->EditCertValidFromS};
    FValidTo = {ui->EditCertValidToY, ui->EditCertValidToM, ui->EditCertValidToD,
                ui->EditCertValidToH, ui->EditCertValidToN, ui->EditCertValidToS};
    ui->ImageCert->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    // The modulus, exponent and signature are shown as hex, so a fixed-pitch font keeps the digits
    // aligned.
    for (QPlainTextEdit* memo : {ui->MemoCertPKMod, ui->MemoCertPKExp, ui->MemoCertSignValue}) UseFixedPitch(memo);

    QTableWidget* grid = ui->StringGrid1;
    grid->setColumnCount(3);
    grid->setRowCount(kExtensionRows);
    grid->setHorizontalHeaderLabels({"Object ID", "Value", "Critical"});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 160);
    grid->setColumnWidth(1, 360);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The critical flag is chosen in the drop-down only: no cell editor opens over it.
    for (int row = 0; row < kExtensionRows; ++row) {
        // Items are made in advance so each critical cell can carry the non-editable flag.
        auto* flag = new QTableWidgetItem();
        flag->setFlags(flag->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, kCriticalColumn, flag);
    }
    // The drop-down is a child of the viewport, so it is placed in viewport coordinates over a
    // cell; it stays hidden until a critical cell is current.
    FComboBoxYesNo = new QComboBox(grid->viewport());
    FComboBoxYesNo->setObjectName("ComboBoxYesNo");
    FComboBoxYesNo->addItems({"Yes", "No"});
    FComboBoxYesNo->hide();

    BindHandlers();
    ShowCertificate();
}

TCertPage::~TCertPage() = default;

void TCertPage::BindHandlers() {
    FForm.OnClick(ui->btnLoadCert, this, &TCertPage::btnLoadCertClick);
    FForm.OnClick(ui->BtnSaveCert, this, &TCertPage::BtnSaveCertClick);
    FForm.OnClick(ui->BtnCertPKLoad, this, &TCertPage::BtnCertPKLoadClick);
    FForm.OnClick(ui->BtnCertUpdateSign, this, &TCertPage::BtnCertUpdateSignClick);
    FForm.OnClick(ui->BtnVerifySignature, this, &TCertPage::BtnVerifySignatureClick);
    // Every radio button in the group gets the same handler, which reads whichever one is checked.
    for (QAbstractButton* item : ui->RadioCertSign->findChildren<QAbstractButton*>())
        FForm.OnChecked(item, this, &TCertPage::RadioCertSignClick);
    FForm.OnChange(ui->EditCertVersion, this, &TCertPage::EditCertVersionChange);
    FForm.OnChange(ui->EditCertSerialNumber, this, &TCertPage::EditCertSerialNumberChange);
    for (QLineEdit* field : FValidFrom) FForm.OnChange(field, this, &TCertPage::EditCertValidFromChange);
    for (QLineEdit* field : FValidTo) FForm.OnChange(field, this, &TCertPage::EditCertValidToChange);
    // Edits to these fields go straight into the certificate's issuer and subject lists.
    BindNameFields(FIssuerFields, FCert->GetIssuer());
    BindNameFields(FSubjectFields, FCert->GetSubject());
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column) { StringGrid1SelectCell(Column, Row); });
    connect(ui->StringGrid1, &QTableWidget::cellChanged, this,
            [this](int Row, int Column) { StringGrid1SetEditText(Column, Row); });
    connect(FComboBoxYesNo, &QComboBox::activated, this, [this] { ComboBoxYesNoClick(); });
    // The page's file buttons and tabs are disabled while the form generates a key.
    connect(&FForm, &TForm1::KeyGenerationRunning, this, &TCertPage::SetGenerationRunning);
}

void TCertPage::BindNameFields(const TNameFields& Fields, vcl::TStrings* Names) {
    for (size_t i = 0; i < Fields.size(); ++i) {
        QLineEdit* field = Fields[i];
        // The index i ties the field to its attribute; for example, field 1 sets countryName to
        // the field's text.
        FForm.OnChange(field, [field, Names, i] { Names->SetValue(kNameAttributes[i], FromQ(field->text())); });
    }
}

void TCertPage::SetGenerationRunning(bool Running) {
    for (QWidget* action : {static_cast<QWidget*>(ui->btnLoadCert), static_cast<QWidget*>(ui->BtnSaveCert),
                            static_cast<QWidget*>(ui->PageControlCert)})
        action->setEnabled(!Running);
}

// ---- Showing the certificate --------------------------------------------------------------------

void TCertPage::ShowCertificate() {
    ui->EditCertVersion->setText(QString::number(FCert->GetVersion()));
    ui->EditCertSerialNumber->setText(ToQ(FCert->GetSerialNumber()));
    ShowCertValidity();
    ShowCertPublicKey();
    ShowCertSignature();
    ShowCertIssuer();
    ShowCertSubject();
    ShowCertExtensions();
}

void TCertPage::ShowCertValidity() {
    ShowValidityRow(FCert->GetNotValidBefore(), FValidFrom);
    ShowValidityRow(FCert->GetNotValidAfter(), FValidTo);
}

void TCertPage::ShowValidityRow(const String& Time, const TValidityFields& Fields) {
    // A four-digit year (a GeneralizedTime) is shown whole: the fields write the time back as they
    // change, and two digits would turn 2059 into 1959 or into zeros.
    const bool longYear = Time.size() == 15 && std::isdigit(static_cast<unsigned char>(Time[0])) &&
                          std::isdigit(static_cast<unsigned char>(Time[1]));
    int32_t parts[6] = {};
    // The century is stripped before parsing and added back only when the parse succeeds:
    // "2059..." parses as 59, then 20*100 is added to give 2059.
    if (kx::StrToYMDHNS(longYear ? Time.substr(2) : Time, parts[0], parts[1], parts[2], parts[3], parts[4],
                        parts[5]) &&
        longYear)
        parts[0] += 100 * ((Time[0] - '0') * 10 + (Time[1] - '0'));
    // Parts start at zero, so a time the parse rejects shows as six zeros.
    for (size_t i = 0; i < Fields.size(); ++i) Fields[i]->setText(QString::number(parts[i]));
}

String TCertPage::ValidityText(const TValidityFields& Fields) {
    // The six fields are packed back into one time text, with empty fields counted as 0.
    return kx::YMDHNSToStr(EditToInt(Fields[0]), EditToInt(Fields[1]), EditToInt(Fields[2]), EditToInt(Fields[3]),
                           EditToInt(Fields[4]), EditToInt(Fields[5]));
}

String TCertPage::OwnKeyAlgorithm() const {
    // The algorithm is read with no signing helper attached, and the helper is restored
    // afterwards, so the answer does not depend on which helper is set.
    kx::TKX_AsymCryptography* helper = FCert->GetSigningHelper();
    FCert->SetSigningHelper(nullptr);
    const String algorithm = FCert->GetPublicKeyAlgorithm();
    FCert->SetSigningHelper(helper);
    return algorithm;
}

void TCertPage::ShowCertPublicKey() {
    const String own = OwnKeyAlgorithm();
    if (!IsRsaKeyAlgorithm(own)) {
        // The key split reads RSA's two numbers; any other key would only raise a DER error.
        ui->EditCertPKAlgorithm->setText(ToQ(own));
        ui->MemoCertPKMod->clear();
        ui->MemoCertPKExp->clear();
        FForm.ShowStatus(0, "Only RSA keys are shown; the certificate's key algorithm is " + own);
        return;
    }
    // Shown with the helper back in place, as the certificate reports it now.
    ui->EditCertPKAlgorithm->setText(ToQ(FCert->GetPublicKeyAlgorithm()));
    String modulus, exponent;
    kx::BitStrToRSAKey(FCert->GetPublicKeyBitValue(), modulus, exponent);
    SetMemoHexLines(ui->MemoCertPKMod, modulus);
    SetMemoHexLines(ui->MemoCertPKExp, exponent);
}

TCertPage::TSignatureItems TCertPage::SignatureItems() const {
    // Ties the OID table to the radio list, so index i names the same algorithm in both.
    static_assert(std::size(kSignatureAlgorithms) == std::tuple_size_v<TSignatureItems>);
    return {ui->rbCertSignMD2,    ui->rbCertSignMD4,    ui->rbCertSignMD5,    ui->rbCertSignSHA1,
            ui->rbCertSignSHA224, ui->rbCertSignSHA256, ui->rbCertSignSHA384, ui->rbCertSignSHA512};
}

void TCertPage::ShowCertSignature() {
    const String signature = FCert->GetSignature();
    ui->EditCertSignOID->setText(ToQ(signature));
    const TSignatureItems items = SignatureItems();
    // A signature OID outside the table checks "Other".
    QAbstractButton* chosen = ui->rbCertSignOther;
    for (size_t i = 0; i < items.size(); ++i)
        if (signature == kSignatureAlgorithms[i]) chosen = items[i];
    chosen->setChecked(true);
    SetMemoHexLines(ui->MemoCertSignValue, FCert->GetSignatureValue());
}

void TCertPage::ShowNames(vcl::TStrings* Names, const TNameFields& Fields) {
    for (size_t i = 0; i < Fields.size(); ++i) ShowNameValue(Names, kNameAttributes[i], Fields[i]);
}

void TCertPage::ShowCertIssuer() { ShowNames(FCert->GetIssuer(), FIssuerFields); }

void TCertPage::ShowCertSubject() { ShowNames(FCert->GetSubject(), FSubjectFields); }

void TCertPage::ShowCertExtensions() {
    QTableWidget* grid = ui->StringGrid1;
    // Cells written by the program are no edits: the extension lines stay as they are.
    const QSignalBlocker quiet(grid);
    vcl::TStrings* extensions = FCert->GetExtensions();
    for (int i = 0; i < extensions->GetCount() && i < grid->rowCount(); ++i) {
        const String value = extensions->GetValueFromIndex(i);
        // Each extension value ends in two hex digits of critical flag, and anything but "00"
        // counts as critical: "3000FF" shows value "3000" and Yes. A value shorter than two
        // characters shows as empty and No.
        const bool critical = value.size() >= 2 && value.substr(value.size() - 2) != "00";
        SetCellText(grid, i, 0, extensions->GetName(i));
        SetCellText(grid, i, 1, value.substr(0, value.size() < 2 ? 0 : value.size() - 2));
        SetCellText(grid, i, kCriticalColumn, critical ? "Yes" : "No");
    }
    // The viewport is repainted because the cells were written while signals were blocked.
    grid->viewport()->update();
}

// ---- Handlers -----------------------------------------------------------------------------------

bool TCertPage::CertificateFile(bool Saving) {
    const String file = Saving ? FForm.Dialogs().SaveFile(kCertSaveSettings) : FForm.Dialogs().OpenFile(kCertLoadSettings);
    // The extension is compared in upper case, so ".der" and ".DER" are treated alike.
    const String ext = vcl::UpperCase(vcl::ExtractFileExt(file));
    // An empty name from a cancelled dialog, or any other extension, falls through to false with
    // nothing read or written.
    if (ext == ".DER")
        Saving ? FCert->SaveToDERFile(file) : FCert->LoadFromDERFile(file);
    else if (ext == ".PEM")
        Saving ? FCert->SaveToPEMFile(file) : FCert->LoadFromPEMFile(file);
    else
        return false;
    // The label shows the file only after a successful load or save.
    ui->LabelCertFile->setText(ToQ(file));
    return true;
}

void TCertPage::btnLoadCertClick() {
    // The fields are refreshed only when a file was actually read.
    if (CertificateFile(false)) ShowCertificate();
}

void TCertPage::BtnSaveCertClick() { CertificateFile(true); }

void TCertPage::EditCertVersionChange() {
    const String text = FromQ(ui->EditCertVersion->text());
    // An empty field leaves the version as it is, so clearing the field while typing sets nothing.
    if (!text.empty()) FCert->SetVersion(vcl::StrToInt(text));
}

void TCertPage::EditCertSerialNumberChange() { FCert->SetSerialNumber(FromQ(ui->EditCertSerialNumber->text())); }

// Each change rebuilds the whole time from all six fields.
void TCertPage::EditCertValidFromChange() { FCert->SetNotValidBefore(ValidityText(FValidFrom)); }

void TCertPage::EditCertValidToChange() { FCert->SetNotValidAfter(ValidityText(FValidTo)); }

void TCertPage::BtnCertPKLoadClick() {
    const String file = FForm.Dialogs().OpenFile(kKeyFileSettings);
    // A cancelled dialog returns an empty name, and nothing is loaded.
    if (file.empty()) return;
    FRSA->LoadKeysFromFile(file);
    ShowCertPublicKey();
}

void TCertPage::RadioCertSignClick() {
    const TSignatureItems items = SignatureItems();
    String oid;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) oid = kSignatureAlgorithms[i];
    ui->EditCertSignOID->setText(ToQ(oid));
}

void TCertPage::BtnCertUpdateSignClick() {
    // The OID in the edit, typed or set by a radio button, becomes the signature algorithm before
    // the certificate is signed again.
    FCert->SetSignature(FromQ(ui->EditCertSignOID->text()));
    FCert->UpdateSignature();
    // The key and signature are shown again after signing.
    ShowCertPublicKey();
    ShowCertSignature();
}

void TCertPage::BtnVerifySignatureClick() {
    String digestOID;
    // Catching returns true only when the verification raised nothing, so the OK box appears only
    // on success.
    if (FForm.Catching([this, &digestOID] { FCert->VerifySignature(digestOID); }))
        FForm.Dialogs().MessageBox(SignatureOKText(digestOID), vcl::mtInformation, vcl::mbOK);
}

void TCertPage::StringGrid1SelectCell(int Column, int Row) {
    // The drop-down belongs to the critical column alone; Row is negative when there is no current
    // cell.
    if (Column != kCriticalColumn || Row < 0) {
        FComboBoxYesNo->hide();
        return;
    }
    QTableWidget* grid = ui->StringGrid1;
    const QRect cell = grid->visualItemRect(grid->item(Row, Column));
    // If the item gives no valid rectangle, the cell's area is worked out from the column's and
    // row's viewport positions and sizes.
    const QRect area = cell.isValid() ? cell
                                      : QRect(grid->columnViewportPosition(Column), grid->rowViewportPosition(Row),
                                              grid->columnWidth(Column), grid->rowHeight(Row));
    // The box is enlarged by two pixels so that it covers the cell's grid lines.
    FComboBoxYesNo->setGeometry(area.adjusted(0, 0, 2, 2));
    // Index 0 is "Yes" and index 1 is "No", matching the order of the items.
    FComboBoxYesNo->setCurrentIndex(vcl::SameText(CellText(grid, Row, Column), "Yes") ? 0 : 1);
    FComboBoxYesNo->show();
    FComboBoxYesNo->raise();
}

void TCertPage::ComboBoxYesNoClick() {
    QTableWidget* grid = ui->StringGrid1;
    // Only the word goes into the cell: the row's line takes it over at its next edit.
    const QSignalBlocker quiet(grid);
    // The word goes into the current cell, which is the one the drop-down was placed over.
    SetCellText(grid, grid->currentRow(), grid->currentColumn(), FromQ(FComboBoxYesNo->currentText()));
    grid->viewport()->update();
}

void TCertPage::StringGrid1SetEditText(int, int Row) {
    const QTableWidget* grid = ui->StringGrid1;
    const String name = CellText(grid, Row, 0);
    // Rows without an OID in the first column are not written to the certificate.
    if (name.empty()) return;
    // Refused as the extensions dialog refuses it: the certificate could not be written with it.
    if (!kx::IsWritableLineType(name, false)) {
        FForm.ShowError(vcl::Format(kx::sInvalidObjectID, {name}));
        return;
    }
    const String flag = vcl::SameText(CellText(grid, Row, kCriticalColumn), "Yes") ? "FF" : "00";
    // SetValue by name replaces a line with the same OID or adds a new one, so renaming a row's
    // OID leaves the old line in place.
    FCert->GetExtensions()->SetValue(name, CellText(grid, Row, 1) + flag);
}

}  // namespace demo
