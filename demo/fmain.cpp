/*
 * Builds the main window, its pages and its status bar, and carries what every page reaches
 * through TForm1: the status text, one shared work buffer for memo bytes, the dialog interface,
 * error routing and file work through TFileWork. The constructor installs a message-box handler
 * and registers the window with the data module last. The destructor stops file work, deletes the
 * pages, then undoes both. Button and edit bindings run their handlers through Guarded, so a
 * std::exception that escapes ends in an error box instead of crossing Qt's event loop.
 */
#include "fmain.h"

#include <cstring>
#include <functional>

#include <QAbstractButton>
#include <QLineEdit>

#include "CertPage.h"
#include "CodingPage.h"
#include "DerPage.h"
#include "DemoText.h"
#include "DigestPage.h"
#include "FileWork.h"
#include "KXUtils.h"
#include "LogPage.h"
#include "RsaPage.h"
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
    FFileWork = std::make_unique<TFileWork>(*ui->StatusBar1);
    // While file work runs in the background, nothing on the pages starts other work; the tabs
    // still switch.
    connect(FFileWork.get(), &TFileWork::RunningChanged, this, [this](bool Running) {
        for (int i = 0; i < ui->Pages1->count(); ++i) ui->Pages1->widget(i)->setEnabled(!Running);
    });
    // Kit messages (such as a bad DES cipher sequence) appear as real boxes.
    FPreviousBoxHandler = vcl::SetMessageBoxHandler(
        [this](const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) {
            return FDialogs.MessageBox(Text, DlgType, Buttons);
        });
    // Pages in the window's order.
    ui->Pages1->addTab(new TSymmetricPage(*this), QStringLiteral("Symmetric"));
    ui->Pages1->addTab(new TRsaPage(*this), QStringLiteral("RSA"));
    ui->Pages1->addTab(new TDigestPage(*this), QStringLiteral("Digest"));
    ui->Pages1->addTab(new TCodingPage(*this), QStringLiteral("Coding"));
    // Kept for changeEvent; like the other pages, the tab widget owns it once it is added.
    FCertPage = new TCertPage(*this);
    ui->Pages1->addTab(FCertPage, QStringLiteral("X509 certificate"));
    ui->Pages1->addTab(new TDerPage(*this), QStringLiteral("DER"));
    ui->Pages1->addTab(new TLogPage(*this), QStringLiteral("Log"));
    // Registered last, so progress reports reach only a window whose pages exist.
    FData.SetMainForm(this);
}

TForm1::~TForm1() {
    // Running file work stops first. The pages go next, while the window they report to still
    // stands: the RSA page stops and waits for a running key generation.
    FFileWork.reset();
    // Cleared before the pages go, so an activation change during teardown finds no page to
    // refill.
    FCertPage = nullptr;
    while (ui->Pages1->count() > 0) delete ui->Pages1->widget(0);
    FData.SetMainForm(nullptr);
    // Restores the handler that was in place before this window took over message boxes.
    vcl::SetMessageBoxHandler(FPreviousBoxHandler);
}

void TForm1::changeEvent(QEvent* Event) {
    QMainWindow::changeEvent(Event);
    // Only becoming active refills the page; deactivation and other change events are ignored.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow() && FCertPage != nullptr)
        Guarded([this] { FCertPage->ShowCertificate(); });
}

void TForm1::ShowStatus(int Panel, const String& Text) {
    // Other panel numbers are ignored.
    if (Panel == 0) ui->StatusBar1->showMessage(ToQ(Text));
}

namespace {

// Stream holds exactly the bytes of HexStr.
void HexToStream(const String& HexStr, vcl::TMemoryStream* Stream) {
    // Sizes the stream from the digit count, for example eight hex digits to four bytes, before
    // writing the bytes into its memory.
    Stream->SetSize(kx::HexStrNeedBytes(HexStr));
    kx::HexStrToBytes(HexStr, Stream->GetMemory());
}

}  // namespace

uint8_t* TForm1::HexToWorkBuffer(const String& HexStr, uint32_t& Size) {
    HexToStream(HexStr, FWorkStream.get());
    Size = static_cast<uint32_t>(FWorkStream->GetSize());
    // The pointer is the work stream's memory, shared by every page and reused by the next fill.
    return FWorkStream->GetMemory();
}

uint8_t* TForm1::MemoToWorkBuffer(const QPlainTextEdit* Memo, bool AsText, uint32_t& Size) {
    if (!AsText) return HexToWorkBuffer(GetMemoHex(Memo), Size);
    const String text = GetMemoText(Memo);
    // An empty memo leaves the buffer empty with Size 0; memcpy runs only when there are bytes.
    FWorkStream->SetSize(static_cast<int64_t>(text.size()));
    if (!text.empty()) std::memcpy(FWorkStream->GetMemory(), text.data(), text.size());
    Size = static_cast<uint32_t>(text.size());
    return FWorkStream->GetMemory();
}

void TForm1::StartKeyGeneration() {
    FGenStartTime = std::chrono::steady_clock::now();
    // Clears a cancel left from an earlier run, so it cannot stop the new one.
    FGenCancelled = false;
}

void TForm1::GenerationProgress() {
    // Raised on the worker inside the generator's event, so it unwinds the generation there.
    if (FGenCancelled) throw vcl::EAbort("Generating RSA key cancelled.");
    const String text = vcl::Format("Generating RSA key...  (%.2f sec elapsed)", {GenElapsedSeconds()});
    // Widgets belong to the window's thread; a call from there shows the text at once.
    QMetaObject::invokeMethod(this, [this, text] { ShowStatus(0, text); });
}

double TForm1::GenElapsedSeconds() const {
    // Steady-clock time as fractional seconds: 1500 ms gives 1.5, which "%.2f" shows as "1.50".
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FGenStartTime).count();
}

bool TForm1::Catching(const std::function<void()>& Action) {
    try {
        // Only std::exception is caught; anything else passes to the caller.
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
        // toggled fires both for the button losing its check and for the one gaining it; only the
        // one gaining it runs Handler.
        if (Checked) Guarded(Handler);
    });
}

void TForm1::OnChange(QLineEdit* Edit, std::function<void()> Handler) {
    // setText fires this too, so a handler that changes its own field's text runs again.
    connect(Edit, &QLineEdit::textChanged, this, [this, Handler] { Guarded(Handler); });
}

void TForm1::FileWork(kx::TKX_Component& Component, const String& File, std::function<void()> Work,
                      std::function<void()> Done, TErrorDisplay Errors) {
    auto report = [this, Errors](const std::function<void()>& Finish) {
        // Box sends Finish's errors to the error box and StatusBar sends them to the status bar;
        // either way they stop there.
        if (Errors == TErrorDisplay::Box)
            Guarded(Finish);
        else
            Catching(Finish);
    };
    FFileWork->Run(Component, File, std::move(Work), std::move(Done), report);
}

void TForm1::SetBackgroundFileSize(int64_t Size) { FFileWork->SetBackgroundSize(Size); }

void TForm1::CipherFile(kx::TKX_Cryptography* Cipher, const TFileDialogSettings& Settings, const String& Doing,
                        const String& Done, const String& OutExt, TFileOperation Operation) {
    Catching([&] {
        const String file = FDialogs.OpenFile(Settings);
        if (file.empty()) return;
        // For example, "a.txt" with ".des" becomes "a.des", beside the input.
        const String output = vcl::ChangeFileExt(file, OutExt);
        ShowStatus(0, Doing + " file: " + file + "...");
        // Work captures pointers and strings by value because it may run on another thread after
        // this call returned.
        FileWork(
            *Cipher, file, [Cipher, Operation, file, output] { std::invoke(Operation, Cipher, file, output); },
            [this, Done, output] {
                FDialogs.MessageBox(Done + " file is: " + output, vcl::mtInformation, vcl::mbOK);
                ShowStatus(0, "");
            });
    });
}

void TForm1::LoadDataMemo(QPlainTextEdit* Memo, bool AsText) {
    const String file = FDialogs.OpenFile(AllFilesDialog());
    if (file.empty()) return;
    vcl::TStringList lines;
    // A failing read raises before Memo is touched.
    LoadDataLines(file, &lines, AsText);
    SetMemoLines(Memo, &lines);
}

void TForm1::SaveDataMemo(const QPlainTextEdit* Memo, bool AsText) {
    const String file = FDialogs.SaveFile(AllFilesDialog());
    if (file.empty()) return;
    vcl::TStringList lines;
    GetMemoLines(Memo, &lines);
    SaveDataLines(file, &lines, AsText);
}

void LoadDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText) {
    if (AsText) {
        Lines->LoadFromFile(FileName);
        return;
    }
    vcl::TMemoryStream bytes;
    bytes.LoadFromFile(FileName);
    // Shown as 16 bytes per line, so a 40-byte file makes three lines of 16, 16 and 8 bytes.
    kx::HexStrToLines(kx::BytesToHexStr(bytes.GetMemory(), static_cast<int32_t>(bytes.GetSize())), Lines, 16);
}

void SaveDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText) {
    if (AsText) {
        Lines->SaveToFile(FileName);
        return;
    }
    vcl::TMemoryStream bytes;
    // The bytes are decoded fully into memory before SaveToFile creates the file.
    HexToStream(kx::LinesToHexStr(Lines), &bytes);
    bytes.SaveToFile(FileName);
}

}  // namespace demo
