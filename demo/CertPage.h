// The certificate page: Cert1 edited field by field (every edit goes straight into the component),
// loaded and saved as DER or PEM, signed with RSAforCert and verified.
//
// The Show* methods fill the fields from Cert1; filling a field runs its change handler, which
// writes the shown value back, so that a time that is not a valid time string becomes
// 000000000000Z as soon as the page is filled. A certificate whose key is not RSA shows its own
// key algorithm with empty key memos and says so in the status bar. While the RSA page generates
// keys on its worker thread the page's actions are disabled: RSAforCert shares its generators. An
// extension row whose identifier the certificate could not write sets no line and says so in the
// error box, as the extensions dialog does.
#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "KXX509.h"
#include "RSACryptography.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace Ui {
class TabX509;
}

namespace demo {

class TForm1;
using vcl::String;

class TCertPage : public QWidget {
    Q_OBJECT

public:
    // Fills the page from Cert1, as the window's activation does.
    explicit TCertPage(TForm1& Form);
    ~TCertPage() override;

    void btnLoadCertClick();
    void BtnSaveCertClick();
    void EditCertVersionChange();
    void EditCertSerialNumberChange();
    void EditCertValidFromChange();
    void EditCertValidToChange();
    void BtnCertPKLoadClick();
    void RadioCertSignClick();
    void BtnCertUpdateSignClick();
    void BtnVerifySignatureClick();
    void StringGrid1SelectCell(int Column, int Row);
    void ComboBoxYesNoClick();
    void StringGrid1SetEditText(int Column, int Row);

    void ShowCertificate();
    void ShowCertValidity();
    void ShowCertPublicKey();
    void ShowCertSignature();
    void ShowCertIssuer();
    void ShowCertSubject();
    void ShowCertExtensions();

private:
    // The seven name fields of the issuer or subject, in the order of NameAttributes; the six
    // fields of a validity row, year to second.
    using TNameFields = std::array<QLineEdit*, 7>;
    using TValidityFields = std::array<QLineEdit*, 6>;
    // The signature items that name an algorithm, in the order of their identifiers ("Other" names none).
    using TSignatureItems = std::array<QAbstractButton*, 8>;

    void BindHandlers();
    // Each name field's change sets its attribute's value in Names (an empty text removes the line).
    void BindNameFields(const TNameFields& Fields, vcl::TStrings* Names);
    void ShowNames(vcl::TStrings* Names, const TNameFields& Fields);
    // The row's time string, each field read with EditToInt / the row filled from a time string
    // (six zeros for a text that is not one).
    static String ValidityText(const TValidityFields& Fields);
    static void ShowValidityRow(const String& Time, const TValidityFields& Fields);
    TSignatureItems SignatureItems() const;
    // The key algorithm the certificate holds itself: its PublicKeyAlgorithm prefers the helper's.
    String OwnKeyAlgorithm() const;
    // A certificate file of the dialog's choice through the DER or PEM operation by its extension;
    // any other extension does nothing. The label shows a file that was loaded or saved.
    bool CertificateFile(bool Saving);
    void SetGenerationRunning(bool Running);

    std::unique_ptr<Ui::TabX509> ui;
    TForm1& FForm;
    kx::TKX_X509Certificate* FCert;
    kx::TKX_RSACryptography* FRSA;
    TNameFields FIssuerFields;
    TNameFields FSubjectFields;
    TValidityFields FValidFrom;
    TValidityFields FValidTo;
    QComboBox* FComboBoxYesNo;
};

// When Names has a line for Attribute the field shows its value; otherwise the field keeps its text.
void ShowNameValue(vcl::TStrings* Names, const String& Attribute, QLineEdit* Field);
// 0 for an empty field, otherwise its text as a decimal integer (raises EConvertError when it is not).
int32_t EditToInt(const QLineEdit* Field);

}  // namespace demo
