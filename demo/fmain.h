// The main window: a page control with its tabs at the bottom, one page per kind of component,
// and a status bar. It holds what the pages share: the status text, the work buffer, the dialogs
// and the error conventions.
//
// Errors: an action that catches shows the message in the status bar (Catching); anything that
// escapes an action reaches the default error display, a modal error box (ShowError), which is
// also the platform layer's message-box handler while the window lives.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QMainWindow>

#include "Classes.h"
#include "Dialogs.h"
#include "DemoDialogs.h"
#include "fCryptoData.h"

class QAbstractButton;
namespace Ui {
class TForm1;
}

namespace demo {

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
    // Seconds since the current RSA key generation started.
    double GenElapsedSeconds() const;

    // Runs Action; an exception's message goes to the status bar. True when Action succeeded.
    bool Catching(const std::function<void()>& Action);
    // The default error display: a modal error box with the message.
    void ShowError(const String& Message);
    // Binds Handler to a button's click / to a check button becoming checked (by the user or by
    // the program, as a radio group's click handler fires); what escapes goes to ShowError.
    void OnClick(QAbstractButton* Button, std::function<void()> Handler);
    void OnChecked(QAbstractButton* Button, std::function<void()> Handler);

private:
    void Guarded(const std::function<void()>& Action);

    std::unique_ptr<Ui::TForm1> ui;
    TData1& FData;
    IDialogs& FDialogs;
    vcl::TMessageBoxHandler FPreviousBoxHandler;
    std::unique_ptr<vcl::TMemoryStream> FWorkStream;
    std::chrono::steady_clock::time_point FGenStartTime;
};

// As text, Lines are read from / written to the file as text lines (CR LF after each when
// written); otherwise the file's bytes are shown as hex lines of 16 bytes / the hex of Lines is
// written as bytes.
void LoadDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText);
void SaveDataLines(const String& FileName, vcl::TStrings* Lines, bool AsText);

}  // namespace demo
