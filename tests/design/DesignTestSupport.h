// A host as the tests play it: a design registry with scripted file dialogs, a recorder of message
// boxes, and a driver for the modal dialogs that editors open.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "DesignRegistry.h"
#include "Dialogs.h"

namespace kxtest {

using vcl::String;

// Message boxes are recorded and answered with OK for as long as the recorder lives.
class TBoxRecorder {
public:
    TBoxRecorder() {
        FOld = vcl::SetMessageBoxHandler([this](const String& Text, vcl::TMsgDlgType Type, vcl::TMsgDlgButtons) {
            Texts.push_back(Text);
            Types.push_back(Type);
            return int(vcl::mrOk);
        });
    }
    ~TBoxRecorder() { vcl::SetMessageBoxHandler(FOld); }
    TBoxRecorder(const TBoxRecorder&) = delete;
    TBoxRecorder& operator=(const TBoxRecorder&) = delete;

    std::vector<String> Texts;
    std::vector<vcl::TMsgDlgType> Types;

private:
    vcl::TMessageBoxHandler FOld;
};

// The host's registry; file dialogs are answered from FileAnswers ("" once it is empty, as a
// cancelled dialog does) and recorded.
struct THost {
    dsgn::TDesignRegistry Registry;
    std::deque<String> FileAnswers;
    std::vector<dsgn::TFileDialogRequest> FileDialogs;

    THost() {
        Registry.SetFileDialogHandler([this](const dsgn::TFileDialogRequest& Request) {
            FileDialogs.push_back(Request);
            if (FileAnswers.empty()) return String();
            String name = FileAnswers.front();
            FileAnswers.pop_front();
            return name;
        });
    }

    // The editor of a property, by name; null when none is registered.
    std::unique_ptr<dsgn::TPropertyEditor> Editor(vcl::TComponent* Component, const String& PropName) {
        const vcl::TPropInfo* prop = Component->ClassInfo().FindProperty(PropName);
        return prop ? Registry.GetPropertyEditor(Component, *prop) : nullptr;
    }
};

// Runs Action on the next modal dialog once it is shown; a dialog Action leaves open (a failed
// check returns early) is cancelled, so that a failure never hangs the run.
inline void OnNextDialog(std::function<void(QDialog&)> Action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, Action = std::move(Action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        // Focus checks need the dialog to be the active window, as a user's dialog is.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog, 1000))
            qWarning("%s is not the active window", qPrintable(dialog->objectName()));
        Action(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    timer->start();
}

// A named child of a dialog; fails the test run when it is missing.
template <class W = QWidget>
W* Child(QWidget& Parent, const char* Name) {
    W* widget = Parent.findChild<W*>(QString::fromLatin1(Name));
    if (!widget) qFatal("no control %s", Name);
    return widget;
}

}  // namespace kxtest
