// The window as the tests drive it: a data module and a main window with scripted dialogs, and
// helpers that find controls by object name.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTest>

#include <deque>
#include <vector>

#include "DemoDialogs.h"
#include "TestFiles.h"
#include "DemoText.h"
#include "fCryptoData.h"
#include "fmain.h"

namespace demo::test {

// Answers file dialogs from a queue ("" when it is empty, as a cancelled dialog does) and
// records every dialog and message box it was asked for. Like Qt's dialog, a saved name
// without an extension gets the default one.
class TScriptedDialogs : public IDialogs {
public:
    struct TBox {
        String Text;
        vcl::TMsgDlgType DlgType;
    };

    std::deque<String> FileAnswers;
    std::vector<TFileDialogSettings> FileDialogs;
    std::vector<TBox> Boxes;

    String OpenFile(const TFileDialogSettings& Settings) override { return Answer(Settings); }
    String SaveFile(const TFileDialogSettings& Settings) override {
        String name = Answer(Settings);
        if (!name.empty() && vcl::ExtractFileExt(name).empty() && !Settings.DefaultExt.empty())
            name += "." + Settings.DefaultExt;
        return name;
    }
    int MessageBox(const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons) override {
        Boxes.push_back({Text, DlgType});
        return vcl::mrOk;
    }

private:
    String Answer(const TFileDialogSettings& Settings) {
        FileDialogs.push_back(Settings);
        if (FileAnswers.empty()) return String();
        String name = FileAnswers.front();
        FileAnswers.pop_front();
        return name;
    }
};

// Scratch files by Qt name: the whole file as bytes (empty when it cannot be read) / written.
inline QByteArray ReadFile(const QString& Name) { return QByteArray::fromStdString(kxtest::ReadFile(FromQ(Name))); }
inline void WriteFile(const QString& Name, const QByteArray& Bytes) { kxtest::WriteFile(FromQ(Name), Bytes.toStdString()); }

// Count random bytes, for messages and files whose content does not matter.
inline QByteArray RandomBytes(int Count) {
    QByteArray bytes(Count, '\0');
    for (char& b : bytes) b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

struct TDemoWindow {
    TScriptedDialogs Dialogs;
    TData1 Data{nullptr};
    TForm1 Form{Data, Dialogs};

    template <class W = QWidget>
    W* Find(const char* Name) {
        W* widget = Form.findChild<W*>(QString::fromLatin1(Name));
        if (widget == nullptr) qFatal("no control %s", Name);
        return widget;
    }
    void Click(const char* Name) { Find<QAbstractButton>(Name)->click(); }
    void SetText(const char* Name, const QString& Text) { Find<QLineEdit>(Name)->setText(Text); }
    QString Text(const char* Name) { return Find<QLineEdit>(Name)->text(); }
    void SetMemo(const char* Name, const QString& Text) { Find<QPlainTextEdit>(Name)->setPlainText(Text); }
    QString Memo(const char* Name) { return Find<QPlainTextEdit>(Name)->toPlainText(); }
    QString Status() { return Find<QStatusBar>("StatusBar1")->currentMessage(); }
    bool Checked(const char* Name) { return Find<QAbstractButton>(Name)->isChecked(); }
    // Shown once the window is: the tests do not show it, so they ask whether it is hidden.
    bool Shown(const char* Name) { return !Find(Name)->isHidden(); }
};

}  // namespace demo::test
