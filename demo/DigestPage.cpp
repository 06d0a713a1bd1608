/*
 * Wires the digest page. The MD radio buttons set the version of the single MDX1 component, and
 * the other algorithm radios choose components found by name in the form's data. Choosing any
 * algorithm clears the shown digest. The data radios convert the input text between plain and hex.
 * A text or hex digest runs inside the form's error catching, while a file digest goes through the
 * form's file worker with errors shown in a box. Both end by showing the selected component's
 * digest as hex.
 */
#include "DigestPage.h"

#include "DemoText.h"
#include "KXUtils.h"
#include "fmain.h"
#include "ui_DigestPage.h"

namespace demo {

TDigestPage::TDigestPage(TForm1& Form) : ui(std::make_unique<Ui::TabDigest>()), FForm(Form) {
    ui->setupUi(this);
    UseFixedPitch(ui->EditDigest);
    // The longest digests take two lines: hex has no word boundaries to wrap at.
    ui->EditDigest->setWordWrapMode(QTextOption::WrapAnywhere);
    FForm.OnChecked(ui->rbMD2, this, &TDigestPage::rbMD2Click);
    FForm.OnChecked(ui->rbMD4, this, &TDigestPage::rbMD4Click);
    FForm.OnChecked(ui->rbMD5, this, &TDigestPage::rbMD5Click);
    for (const TOwnComponent& own : OwnComponents())
        FForm.OnChecked(own.Radio, this, &TDigestPage::rbOwnComponentClick);
    FForm.OnChecked(ui->rbDgDataHex, this, &TDigestPage::rbDgDataHexClick);
    FForm.OnChecked(ui->rbDgDataStr, this, &TDigestPage::rbDgDataStrClick);
    FForm.OnClick(ui->btDigest, [this] { btDigestClick(); });
    FForm.OnClick(ui->tbFileDigest, [this] { tbFileDigestClick(); });
    // Pressing Enter in the data field clicks the digest button.
    connect(ui->EditDgData, &QLineEdit::returnPressed, ui->btDigest, &QPushButton::click);
}

TDigestPage::~TDigestPage() = default;

void TDigestPage::rbMD2Click() { SetMDXVersion(kx::dgMD2); }
void TDigestPage::rbMD4Click() { SetMDXVersion(kx::dgMD4); }
void TDigestPage::rbMD5Click() { SetMDXVersion(kx::dgMD5); }
void TDigestPage::rbOwnComponentClick() { ui->EditDigest->clear(); }

void TDigestPage::SetMDXVersion(kx::TMDXVersion Version) {
    FForm.Data().MDX1->SetVersion(Version);
    ui->EditDigest->clear();
}

void TDigestPage::rbDgDataHexClick() { ui->EditDgData->setText(ToQ(kx::StrToHexStr(FromQ(ui->EditDgData->text())))); }

void TDigestPage::rbDgDataStrClick() { ui->EditDgData->setText(ToQ(kx::HexStrToStr(FromQ(ui->EditDgData->text())))); }

void TDigestPage::btDigestClick() {
    FForm.Catching([this] {
        kx::TKX_Digest* digest = SelectedDigest();
        const String data = FromQ(ui->EditDgData->text());
        if (ui->rbDgDataHex->isChecked()) {
            // The hex text is decoded into the form's work buffer, and size receives the byte
            // count, two hex digits to a byte.
            uint32_t size = 0;
            const uint8_t* bytes = FForm.HexToWorkBuffer(data, size);
            digest->CalcDigest(bytes, size);
        } else {
            digest->CalcDigestOfString(data);
        }
        ShowDigest();
    });
}

void TDigestPage::tbFileDigestClick() {
    const String file = FForm.Dialogs().OpenFile(AllFilesDialog());
    if (file.empty()) return;
    // The component is chosen before the file work starts and is captured by pointer into the
    // work.
    kx::TKX_Digest* digest = SelectedDigest();
    FForm.FileWork(
        *digest, file, [digest, file] { digest->CalcDigestOfFile(file); }, [this] { ShowDigest(); },
        TForm1::TErrorDisplay::Box);
}

void TDigestPage::ShowDigest() {
    kx::TKX_Digest* digest = SelectedDigest();
    // GetDigestByteLen bytes become twice as many hex digits, so SHA-256's 32 bytes show as 64.
    ui->EditDigest->setPlainText(ToQ(kx::BytesToHexStr(digest->GetDigest(), digest->GetDigestByteLen())));
}

std::vector<TDigestPage::TOwnComponent> TDigestPage::OwnComponents() const {
    return {{ui->rbSHA1, "SHA1"},     {ui->rbRipEmd, "Rip1"},   {ui->rbSHA224, "SHA224"},
            {ui->rbSHA256, "SHA256"}, {ui->rbSHA384, "SHA384"}, {ui->rbSHA512, "SHA512"}};
}

kx::TKX_Digest* TDigestPage::SelectedDigest() const {
    // The first checked radio in the order of OwnComponents decides which component is used.
    for (const TOwnComponent& own : OwnComponents())
        if (own.Radio->isChecked()) return FForm.Data().Find<kx::TKX_Digest>(own.Component);
    // When no own-component radio is checked, an MD radio is, so MDX1 with its current version is
    // used.
    return FForm.Data().MDX1;
}

}  // namespace demo
