/*
 * Edits RSA key bit values through a dialog of modulus and exponent memos: EditKey sets the mode
 * and the value, CheckValues requires hex in both memos, and on OK the two are joined back into a
 * bit value. The file buttons load and save DER or PEM, with the mode choosing the PEM title and
 * whether the saved file is written as secret.
 */
#include "KXPropRSAKey.h"

#include "KXDER.h"
#include "KXQtText.h"
#include "KXUtils.h"
#include "KXX509.h"
#include "ObjectIDs.h"
#include "RSAKeyCoding.h"
#include "ui_KXPropRSAKey.h"

namespace kx {

namespace {

constexpr char sKeyFilesFilter[] = "DER files (*.der)|*.der|PEM files (*.pem)|*.pem";

// Shows the dialog on the editor's value and writes back the key on OK.
void EditKey(dsgn::TPropertyEditor& Editor, const String& Caption, bool IsPublicKey) {
    TKX_RSAKeyDialog dialog(Editor.Designer());
    dialog.setWindowTitle(kxqt::ToQ(Caption));
    // Set before Execute, since the file buttons read it for the PEM title and for the kind of
    // save.
    dialog.FIsPublicKey = IsPublicKey;
    dialog.SetKeyBitValue(Editor.GetStrValue());
    if (dialog.Execute()) Editor.SetStrValue(dialog.GetKeyBitValue());
}

}  // namespace

TKX_RSAKeyDialog::TKX_RSAKeyDialog(dsgn::TDesignRegistry& Designer, QWidget* Parent)
    : TKX_EditDialog(Parent), ui(std::make_unique<Ui::TKX_RSAKeyDialog>()), FDesigner(Designer) {
    ui->setupUi(this);
    OnClick(ui->BtnLoad, [this] { LoadFromFile(); });
    OnClick(ui->BtnSave, [this] { SaveToFile(); });
}

TKX_RSAKeyDialog::~TKX_RSAKeyDialog() = default;

void TKX_RSAKeyDialog::SetKeyBitValue(const String& BitValue) {
    String modulus, exponent;
    BitStrToRSAKey(BitValue, modulus, exponent);
    kxqt::SetMemoHexLines(ui->MemoModulus, modulus);
    kxqt::SetMemoHexLines(ui->MemoExponent, exponent);
}

String TKX_RSAKeyDialog::GetKeyBitValue() const {
    return RSAKeyToBitStr(kxqt::GetMemoHex(ui->MemoModulus), kxqt::GetMemoHex(ui->MemoExponent));
}

bool TKX_RSAKeyDialog::CheckValues() {
    vcl::TStringList modulus, exponent;
    kxqt::GetMemoLines(ui->MemoModulus, &modulus);
    kxqt::GetMemoLines(ui->MemoExponent, &exponent);
    // The modulus is checked first, so when both are wrong the modulus page is the one shown.
    if (!AreHexLines(&modulus))
        return Refuse(ui->PageControl, ui->TabModulus, ui->MemoModulus, sRSAKeyModulusInvalid);
    if (!AreHexLines(&exponent))
        return Refuse(ui->PageControl, ui->TabExponent, ui->MemoExponent, sRSAKeyExponentInvalid);
    return true;
}

String TKX_RSAKeyDialog::PEMTitle() const { return FIsPublicKey ? "RSA PUBLIC KEY" : "RSA PRIVATE KEY"; }

String TKX_RSAKeyDialog::ChooseFile(bool Save) const {
    return FDesigner.ExecuteFileDialog({Save, sKeyFilesFilter, Save ? "der" : "", String()});
}

void TKX_RSAKeyDialog::LoadFromFile() {
    const String name = ChooseFile(false);
    // A cancelled file dialog gives an empty name, hence an empty extension that matches neither
    // branch.
    const String ext = vcl::UpperCase(vcl::ExtractFileExt(name));
    if (ext == ".DER") {
        SetKeyBitValue(LoadDERFromFile(name));
    } else if (ext == ".PEM") {
        String title;
        const String der = LoadDERFromPEMFile(name, title);
        // A PEM file whose title is not this mode's, e.g. a private key loaded in public-key mode,
        // leaves the memos as they were.
        if (vcl::SameText(title, PEMTitle())) SetKeyBitValue(der);
    }
}

void TKX_RSAKeyDialog::SaveToFile() {
    const String name = ChooseFile(true);
    const String ext = vcl::UpperCase(vcl::ExtractFileExt(name));
    // A private key's file is written whole and for its owner alone; a public key's as any file.
    const auto der = FIsPublicKey ? SaveDERToFile : SaveDERToSecretFile;
    const auto pem = FIsPublicKey ? SaveDERToPEMFile : SaveDERToSecretPEMFile;
    if (ext == ".DER")
        der(name, GetKeyBitValue());
    else if (ext == ".PEM")
        pem(name, PEMTitle(), GetKeyBitValue());
}

void TKX_RSAKeyProperty::Edit() {
    // Any name other than PublicKeyBitValue opens the dialog in private-key mode.
    const bool isPublic = vcl::SameText(GetName(), "PublicKeyBitValue");
    EditKey(*this, PropertyCaption(GetComponent(0), isPublic ? "Public Key" : "Private Key"), isPublic);
}

void TKX_X509PublicKeyProperty::Edit() {
    // The algorithm is read from the first selected component only.
    const String algorithm = vcl::GetStrProp(GetComponent(0), "PublicKeyAlgorithm");
    // Both RSA identifiers lead to the same editor.
    if (algorithm == OIDRSAEncryption || algorithm == OIDX500RSA)
        EditRSA();
    else
        ShowDesignError(vcl::Format(sX509UnknownPubKeyAlgorithm, {algorithm}));
}

void TKX_X509PublicKeyProperty::EditRSA() { EditKey(*this, vcl::Format(sX509EditKeyPropTitle, {"RSA"}), true); }

}  // namespace kx
