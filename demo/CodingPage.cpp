/*
 * Connects the coding page's four buttons to the Base64 component in the form's data, and each
 * action does nothing unless the Base64 radio button is checked. Text actions run inside the
 * form's error catching. File actions open the dialog inside that same catching and hand the
 * coding to the form's file worker.
 */
#include "CodingPage.h"

#include "DemoText.h"
#include "fmain.h"
#include "ui_CodingPage.h"

namespace demo {

TCodingPage::TCodingPage(TForm1& Form) : ui(std::make_unique<Ui::TabCoding>()), FForm(Form) {
    ui->setupUi(this);
    FForm.OnClick(ui->btEncode, [this] { btEncodeClick(); });
    FForm.OnClick(ui->btDecode, [this] { btDecodeClick(); });
    FForm.OnClick(ui->tbEncodeFile, [this] { tbEncodeFileClick(); });
    FForm.OnClick(ui->tbDecodeFile, [this] { tbDecodeFileClick(); });
}

TCodingPage::~TCodingPage() = default;

void TCodingPage::WithBase64(const std::function<void(kx::TKX_Base64Coding&)>& Action) {
    if (!ui->rbBase64->isChecked()) return;
    FForm.Catching([&] { Action(*FForm.Data().Base641); });
}

void TCodingPage::btEncodeClick() {
    WithBase64([this](kx::TKX_Base64Coding& Coder) {
        ui->EditEncoded->setText(ToQ(Coder.EncodeString(FromQ(ui->EditCodeSource->text()))));
        // Decoding the fresh encoding back into EditDecoded shows the round trip in the same
        // click.
        ui->EditDecoded->setText(ToQ(Coder.DecodeString(FromQ(ui->EditEncoded->text()))));
    });
}

void TCodingPage::btDecodeClick() {
    WithBase64([this](kx::TKX_Base64Coding& Coder) {
        ui->EditDecoded->setText(ToQ(Coder.DecodeString(FromQ(ui->EditEncoded->text()))));
    });
}

void TCodingPage::tbEncodeFileClick() { CodeFile(&kx::TKX_Coding::EncodeFile, ".b64"); }

void TCodingPage::tbDecodeFileClick() { CodeFile(&kx::TKX_Coding::DecodeFile, ".tmp"); }

void TCodingPage::CodeFile(TFileCoder Coder, const vcl::String& OutExt) {
    WithBase64([&](kx::TKX_Base64Coding& Coding) {
        const String file = FForm.Dialogs().OpenFile(AllFilesDialog());
        // A cancelled dialog gives an empty name, and nothing is coded.
        if (file.empty()) return;
        // ChangeFileExt replaces the extension, so encoding a/data.txt writes a/data.b64 and
        // decoding a/data.b64 writes a/data.tmp.
        const String output = vcl::ChangeFileExt(file, OutExt);
        // The work captures both names by value and Coding by reference. The completion action is
        // empty because the result is only the output file.
        FForm.FileWork(
            Coding, file, [&Coding, Coder, file, output] { std::invoke(Coder, Coding, file, output); }, [] {});
    });
}

}  // namespace demo
