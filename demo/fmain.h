// The main window: a page control with its tabs at the bottom, one page per kind of component,
// and a status bar. It holds what the pages share: the status text, the work buffer, the dialogs,
// the error conventions and long file work in the background (FileWork).
//
// Errors: an action that catches shows the message in the status bar (Catching); anything that
// escapes an action reaches the default error display, a modal error box (ShowError), which is
// also the platform layer's message-box handler while the window lives.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QMainWindow>

#include "Classes.h"
#include "Dialogs.h"
#include "DemoDialogs.h"
#include "KXCryptography.h"
#include "fCryptoData.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
namespace Ui {
class TForm1;
}

namespace demo {

class TCertPage;
class TFileWork;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Data and Dialogs outlive the window.
    TForm1(TData1& Data, IDialogs& Dialogs, QWidget* Parent = nullptr);
    ~TForm1() override;

    TData1& Data() const { return FData; }
    IDialogs& Dialogs() const { return FDialogs; }

    // Sets the text of a status-bar panel (only panel 0 exists); "" clears it.
    void ShowStatus(int Panel, const String& Text);
    // Fills the work buffer with the bytes of HexStr (raises EConvertError for text that is not
    // hex) and returns them with their count in Size; valid until the next call.
    uint8_t* HexToWorkBuffer(const String& HexStr, uint32_t& Size);
    // The memo's bytes in the work buffer: its text with CR LF after every line, or its hex.
    uint8_t* MemoToWorkBuffer(const QPlainTextEdit* Memo, bool AsText, uint32_t& Size);

    // RSA key generation, which runs on a worker thread: its start (the clock, no cancel
    // request), a request to stop it, its end (a late request is dropped), and its progress. GenerationProgress is called on the
    // worker from the random generator's handler: it raises EAbort once a cancel was requested,
    // and otherwise has the window's thread show the elapsed time in the status bar.
    void StartKeyGeneration();
    void CancelKeyGeneration() { FGenCancelled = true; }
    void EndKeyGeneration() { FGenCancelled = false; }
    void GenerationProgress();
    // Seconds since the current RSA key generation started.
    double GenElapsedSeconds() const;

    // Where the errors of an action go: Catching's status bar, or the default error box.
    enum class TErrorDisplay { StatusBar, Box };
    // Work on File through Component, then Done (see TFileWork): a large file in the background,
    // with the progress bar and "Cancel" in the status bar and the pages disabled meanwhile. Errors,
    // a cancel among them, go to Errors once background work ended; short work raises them to the
    // caller. Work runs on another thread: it uses Component and values, not the page's widgets.
    void FileWork(kx::TKX_Component& Component, const String& File, std::function<void()> Work,
                  std::function<void()> Done, TErrorDisplay Errors = TErrorDisplay::StatusBar);
    // Files above Size bytes go to the background (TFileWork::DefaultBackgroundSize at first).
    void SetBackgroundFileSize(int64_t Size);

    // A file chosen with Settings goes through Cipher's Operation into the same name with OutExt;
    // the status says what is Doing, a box what was Done; errors go to the status bar.
    using TFileOperation = void (kx::TKX_Cryptography::*)(const String&, const String&);
    void CipherFile(kx::TKX_Cryptography* Cipher, const TFileDialogSettings& Settings, const String& Doing,
                    const String& Done, const String& OutExt, TFileOperation Operation);
    // A file of the open / save dialog's choice read into / written from Memo (LoadDataLines,
    // SaveDataLines).
    void LoadDataMemo(QPlainTextEdit* Memo, bool AsText);
    void SaveDataMemo(const QPlainTextEdit* Memo, bool AsText);

    // Runs Action; an exception's message goes to the status bar. True when Action succeeded.
    bool Catching(const std::function<void()>& Action);
    // The default error display: a modal error box with the message.
    void ShowError(const String& Message);
    // Binds Handler to a button's click / to a check button becoming checked (by the user or by
    // the program, as a radio group's click handler fires); what escapes goes to ShowError.
    void OnClick(QAbstractButton* Button, std::function<void()> Handler);
    void OnChecked(QAbstractButton* Button, std::function<void()> Handler);
    // Binds Handler to every change of an edit's text, by the user or by the program.
    void OnChange(QLineEdit* Edit, std::function<void()> Handler);
    // The same with a page's member function as the handler.
    template <class Page>
    void OnClick(QAbstractButton* Button, Page* Target, void (Page::*Handler)()) {
        OnClick(Button, [Target, Handler] { std::invoke(Handler, Target); });
    }
    template <class Page>
    void OnChecked(QAbstractButton* Button, Page* Target, void (Page::*Handler)()) {
        OnChecked(Button, [Target, Handler] { std::invoke(Handler, Target); });
    }
    template <class Page>
    void OnChange(QLineEdit* Edit, Page* Target, void (Page::*Handler)()) {
        OnChange(Edit, [Target, Handler] { std::invoke(Handler, Target); });
    }

signals:
    // RSA key generation starts (true) or ends (false): pages whose components share RSA1's
    // generators keep their actions disabled meanwhile.
    void KeyGenerationRunning(bool Running);

protected:
    // Activation fills the certificate page from Cert1 again.
    void changeEvent(QEvent* Event) override;

private:
    void Guarded(const std::function<void()>& Action);

    std::unique_ptr<Ui::TForm1> ui;
    // Destroyed first: running work stops before the pages and the window it uses go.
    std::unique_ptr<TFileWork> FFileWork;
    TCertPage* FCertPage = nullptr;  // filled again on activation
    TData1& FData;
    IDialogs& FDialogs;
    vcl::TMessageBoxHandler FPreviousBoxHandler;
    std::unique_ptr<vcl::TMemoryStream> FWorkStream;
    std::chrono::steady_clock::time_point FGenStartTime;
    std::atomic<bool> FGenCancelled{false};
};

// As text, Lines are read from / written to the file as text lines (CR LF after each when
// written); otherwise the file's bytes are shown as hex lines of 16 bytes / the hex of Lines is
// written as bytes.
void LoadDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText);
void SaveDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText);

}  // namespace demo
