#include "DigestPage.h"

#include "DemoText.h"
#include "KXUtils.h"
#include "fmain.h"
#include "ui_DigestPage.h"

namespace demo {

TDigestPage::TDigestPage(TForm1& Form) : ui(std::make_unique<Ui::TabDigest>()), FForm(Form) {
    ui->setupUi(this);
    UseFixedPitch(ui->EditDigest);
    const auto checked = [this](QAbstractButton* Button, void (TDigestPage::*Handler)()) {
        FForm.OnChecked(Button, [this, Handler] { (this->*Handler)(); });
    };
    checked(ui->rbMD2, &TDigestPage::rbMD2Click);
    checked(ui->rbMD4, &TDigestPage::rbMD4Click);
    checked(ui->rbMD5, &TDigestPage::rbMD5Click);
    checked(ui->rbSHA1, &TDigestPage::rbSHA1Click);
    checked(ui->rbRipEmd, &TDigestPage::rbRipEmdClick);
    checked(ui->rbDgDataHex, &TDigestPage::rbDgDataHexClick);
    checked(ui->rbDgDataStr, &TDigestPage::rbDgDataStrClick);
    FForm.OnClick(ui->btDigest, [this] { btDigestClick(); });
    FForm.OnClick(ui->tbFileDigest, [this] { tbFileDigestClick(); });
    connect(ui->EditDgData, &QLineEdit::returnPressed, ui->btDigest, &QPushButton::click);
}

TDigestPage::~TDigestPage() = default;

void TDigestPage::rbMD2Click() { SetMDXVersion(kx::dgMD2); }
void TDigestPage::rbMD4Click() { SetMDXVersion(kx::dgMD4); }
void TDigestPage::rbMD5Click() { SetMDXVersion(kx::dgMD5); }
void TDigestPage::rbSHA1Click() { ui->EditDigest->clear(); }
void TDigestPage::rbRipEmdClick() { ui->EditDigest->clear(); }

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
    SelectedDigest()->CalcDigestOfFile(file);
    ShowDigest();
}

void TDigestPage::ShowDigest() {
    kx::TKX_Digest* digest = SelectedDigest();
    ui->EditDigest->setText(ToQ(kx::BytesToHexStr(digest->GetDigest(), digest->GetDigestByteLen())));
}

kx::TKX_Digest* TDigestPage::SelectedDigest() const {
    TData1& data = FForm.Data();
    if (ui->rbSHA1->isChecked()) return data.SHA1;
    if (ui->rbRipEmd->isChecked()) return data.Rip1;
    return data.MDX1;
}

}  // namespace demo
