// The file and message dialogs of the demonstration program, behind one small interface: the
// program shows Qt's dialogs, tests answer from a script.
#pragma once

#include "Dialogs.h"
#include "SysUtils.h"

namespace demo {

using vcl::String;

// What a file dialog is opened with. Filter is in the kit's form, pairs of description and
// pattern separated by "|" ("DES keys (*.keydes)|*.keydes|All files (*.*)|*.*"); DefaultExt
// (without the dot) is added to a typed name that has no extension.
struct TFileDialogSettings {
    String Filter;
    String DefaultExt;
};

// The all-files settings that most of the program's file dialogs use.
inline TFileDialogSettings AllFilesDialog() { return {"All files (*.*)|*.*", ""}; }

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // The chosen file name, or "" when the user cancels.
    virtual String OpenFile(const TFileDialogSettings& Settings) = 0;
    virtual String SaveFile(const TFileDialogSettings& Settings) = 0;
    // A modal box; returns the button pressed (a vcl::TModalResult).
    virtual int MessageBox(const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) = 0;
};

// Qt's dialogs, modal over the active window.
class TQtDialogs : public IDialogs {
public:
    String OpenFile(const TFileDialogSettings& Settings) override;
    String SaveFile(const TFileDialogSettings& Settings) override;
    int MessageBox(const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) override;

private:
    static String RunFileDialog(const TFileDialogSettings& Settings, bool Saving);
};

}  // namespace demo
