#include "FileWork.h"

#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace demo {

namespace {

// The bar counts in thousandths: its range is an int, a file's size is not.
constexpr int kBarSteps = 1000;

int64_t FileSize(const vcl::String& File) {
    std::error_code error;
    const auto size = std::filesystem::file_size(File, error);
    // A file that cannot be sized is left to the component, which names the problem at once.
    return error ? 0 : static_cast<int64_t>(size);
}

// The wait cursor for the life of a short operation.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Component's OnProgress replaced by Handler for the life of the guard, however the work ends.
class TProgressHandler {
public:
    TProgressHandler(kx::TKX_Component& Component, const kx::TKX_ProgressEvent& Handler)
        : FComponent(Component), FPrevious(Component.GetOnProgress()) {
        FComponent.SetOnProgress(Handler);
    }
    ~TProgressHandler() { FComponent.SetOnProgress(FPrevious); }
    TProgressHandler(const TProgressHandler&) = delete;
    TProgressHandler& operator=(const TProgressHandler&) = delete;

private:
    kx::TKX_Component& FComponent;
    const kx::TKX_ProgressEvent FPrevious;
};

}  // namespace

TFileWork::TFileWork(QStatusBar& Bar)
    : FProgressBar(new QProgressBar(&Bar)), FCancelButton(new QPushButton(QStringLiteral("Cancel"), &Bar)) {
    FProgressBar->setObjectName(QStringLiteral("FileProgress"));
    FProgressBar->setMaximumWidth(200);
    FCancelButton->setObjectName(QStringLiteral("btCancelFileWork"));
    Bar.addPermanentWidget(FProgressBar);
    Bar.addPermanentWidget(FCancelButton);
    connect(FCancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
    ShowRunning(false);
}

TFileWork::~TFileWork() { Cancel(); }

void TFileWork::Run(kx::TKX_Component& Component, const vcl::String& File, std::function<void()> Work,
                    std::function<void()> Done, TReport Report) {
    if (FileSize(File) <= FBackgroundSize) {
        const TWaitCursor wait;
        Work();
        Done();
        return;
    }
    FCancelled = false;
    ShowRunning(true);
    FWorker.Start(
        this,
        [this, &Component, Work = std::move(Work)] {
            const TProgressHandler handler(Component, [this](vcl::TObject*, int64_t Done, int64_t Total, bool& Cancel) {
                Progress(Done, Total, Cancel);
            });
            Work();
        },
        [this, Done = std::move(Done), Report = std::move(Report)](std::exception_ptr Error) {
            ShowRunning(false);
            Report([&] {
                if (Error) std::rethrow_exception(Error);
                Done();
            });
        });
}

void TFileWork::Progress(int64_t Done, int64_t Total, bool& Cancel) {
    if (FCancelled) {
        Cancel = true;
        return;
    }
    const int value = Total > 0 ? static_cast<int>(Done * kBarSteps / Total) : kBarSteps;
    // Widgets belong to the window's thread.
    QMetaObject::invokeMethod(
        this,
        [this, value] {
            FProgressBar->setRange(0, kBarSteps);
            FProgressBar->setValue(value);
        },
        Qt::QueuedConnection);
}

void TFileWork::ShowRunning(bool Running) {
    // Until the first piece is done the bar only says that work goes on.
    FProgressBar->setRange(0, 0);
    FProgressBar->setVisible(Running);
    FCancelButton->setVisible(Running);
    emit RunningChanged(Running);
}

}  // namespace demo
