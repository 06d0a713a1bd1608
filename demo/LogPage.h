// The log page: one line per event of the data module's components, "DES: BeforeEncrypt". Every
// logged event of every component that has it is attached while the page lives; the four block
// events (four calls per block) and the prime candidates of a key search only while "Log block
// events" is checked, so that large files stay fast. The memo keeps the last MaxLogLines lines.
#pragma once

#include <any>
#include <memory>

#include <QWidget>

#include "Classes.h"

namespace Ui {
class TabSheet3;
}

namespace demo {

class TForm1;
class TData1;
struct TLoggedEvent;

class TLogPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxLogLines = 10000;

    explicit TLogPage(TForm1& Form);
    // Detaches every handler it attached.
    ~TLogPage() override;

    void tbClearLogClick();
    void cbLogBlocksClick();
    // Appends "<short name of Sender>: Text" / Line, on the window's thread whichever thread calls.
    void LogEvent(vcl::TObject* Sender, const vcl::String& EventText);
    void LogLine(const vcl::String& Line);

private:
    // Attaches / detaches the page's handler to every event of the group (the frequent ones or
    // the others) on every component of the data module that has it.
    void AttachEvents(bool Frequent, bool Attach);
    // The handler that logs Event, as the event property takes it.
    std::any Handler(const TLoggedEvent& Event);

    std::unique_ptr<Ui::TabSheet3> ui;
    TForm1& FForm;
    // Kept apart from the window: the handlers are detached while the window is being destroyed.
    TData1& FData;
};

}  // namespace demo
