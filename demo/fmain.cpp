#include "fmain.h"

#include <QAbstractButton>

#include "CodingPage.h"
#include "DemoText.h"
#include "DigestPage.h"
#include "KXUtils.h"
#include "LogPage.h"
#include "SymmetricPage.h"
#include "ui_fmain.h"

namespace demo {

TForm1::TForm1(TData1& Data, IDialogs& Dialogs, QWidget* Parent)
    : QMainWindow(Parent),
      ui(std::make_unique<Ui::TForm1>()),
      FData(Data),
      FDialogs(Dialogs),
      FWorkStream(std::make_unique<vcl::TMemoryStream>()),
      FGenStartTime(std::chrono::steady_clock::now()) {
    ui->setupUi(this);
    // Kit messages (such as a bad DES cipher sequence) appear as real boxes.
    FPreviousBoxHandler = vcl::SetMessageBoxHandler(
        [this](const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) {
            return FDialogs.MessageBox(Text, DlgType, Buttons);
        });
    // Pages in the window's order; the RSA, certificate and DER pages take their places between.
    ui->Pages1->addTab(new TSymmetricPage(*this), QStringLiteral("Symmetric"));
    ui->Pages1->addTab(new TDigestPage(*this), QStringLiteral("Digest"));
    ui->Pages1->addTab(new TCodingPage(*this), QStringLiteral("Coding"));
    ui->Pages1->addTab(new TLogPage(*this), QStringLiteral("Log"));
    FData.SetMainForm(this);
}

TForm1::~TForm1() {
    FData.SetMainForm(nullptr);
    vcl::SetMessageBoxHandler(FPreviousBoxHandler);
}

void TForm1::ShowStatus(int Panel, const String& Text) {
    if (Panel == 0) ui->StatusBar1->showMessage(ToQ(Text));
}

namespace {

// Stream holds exactly the bytes of HexStr.
void HexToStream(const String& HexStr, vcl::TMemoryStream* Stream) {
    Stream->SetSize(kx::HexStrNeedBytes(HexStr));
    kx::HexStrToBytes(HexStr, Stream->GetMemory());
}

}  // namespace

uint8_t* TForm1::HexToWorkBuffer(const String& HexStr, uint32_t& Size) {
    HexToStream(HexStr, FWorkStream.get());
    Size = static_cast<uint32_t>(FWorkStream->GetSize());
    return FWorkStream->GetMemory();
}

double TForm1::GenElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FGenStartTime).count();
}

bool TForm1::Catching(const std::function<void()>& Action) {
    try {
        Action();
        return true;
    } catch (const std::exception& E) {
        ShowStatus(0, E.what());
        return false;
    }
}

void TForm1::ShowError(const String& Message) { FDialogs.MessageBox(Message, vcl::mtError, vcl::mbOK); }

void TForm1::Guarded(const std::function<void()>& Action) {
    // Exceptions must not cross Qt's event loop: this is where the uncaught ones end.
    try {
        Action();
    } catch (const std::exception& E) {
        ShowError(E.what());
    }
}

void TForm1::OnClick(QAbstractButton* Button, std::function<void()> Handler) {
    connect(Button, &QAbstractButton::clicked, this, [this, Handler] { Guarded(Handler); });
}

void TForm1::OnChecked(QAbstractButton* Button, std::function<void()> Handler) {
    connect(Button, &QAbstractButton::toggled, this, [this, Handler](bool Checked) {
        if (Checked) Guarded(Handler);
    });
}

void LoadDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText) {
    if (AsText) {
        Lines->LoadFromFile(FileName);
        return;
    }
    vcl::TMemoryStream bytes;
    bytes.LoadFromFile(FileName);
    kx::HexStrToLines(kx::BytesToHexStr(bytes.GetMemory(), static_cast<int32_t>(bytes.GetSize())), Lines, 16);
}

void SaveDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText) {
    if (AsText) {
        Lines->SaveToFile(FileName);
        return;
    }
    vcl::TMemoryStream bytes;
    HexToStream(kx::LinesToHexStr(Lines), &bytes);
    bytes.SaveToFile(FileName);
}

}  // namespace demo
