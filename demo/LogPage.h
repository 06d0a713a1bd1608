// The log page: one line per event of the data module's components, "DES: BeforeEncrypt". Every
// logged event of every component that has it is attached while the page lives; the four block
// events (four calls per block) only while "Log block events" is checked, so that large files
// stay fast. The memo keeps the last MaxLogLines lines.
#pragma once

#include <memory>

#include <QWidget>

#include "Classes.h"

namespace Ui {
class TabSheet3;
}

namespace demo {

class TForm1;
class TData1;

class TLogPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxLogLines = 10000;

    explicit TLogPage(TForm1& Form);
    // Detaches every handler it attached.
    ~TLogPage() override;

    void tbClearLogClick();
    void cbLogBlocksClick();
    // Appends "<short name of Sender>: Text".
    void LogEvent(vcl::TObject* Sender, const vcl::String& EventText);

private:
    // Attaches / detaches the page's handler to every event of the group on every component
    // of the data module that has it.
    void AttachEvents(bool Blocks, bool Attach);

    std::unique_ptr<Ui::TabSheet3> ui;
    TForm1& FForm;
    // Kept apart from the window: the handlers are detached while the window is being destroyed.
    TData1& FData;
};

}  // namespace demo
