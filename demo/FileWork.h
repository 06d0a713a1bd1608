// File work that may take long: encrypting, decrypting, digesting, coding, signing or verifying a
// file through one component.
//
// Work on an input file above the background size runs on a worker thread, so that the window keeps
// answering, while a progress bar and a "Cancel" button show in the status bar; RunningChanged tells
// the window to disable what would start other work meanwhile. Smaller work runs at once under the
// wait cursor, as it always did, and what it raises reaches the caller.
//
// The progress comes from the component's OnProgress, which is replaced for the run and put back
// after it on the worker thread, so the component is as it was whatever the outcome. "Cancel" makes
// the component raise vcl::EAbort at its next piece, which leaves no output file behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include <QObject>

#include "KXComponent.h"
#include "SysUtils.h"
#include "WorkerThread.h"

class QProgressBar;
class QPushButton;
class QStatusBar;

namespace demo {

class TFileWork : public QObject {
    Q_OBJECT

public:
    static constexpr int64_t DefaultBackgroundSize = int64_t{4} << 20;
    // What runs Done, or rethrows the work's error, so that the error reaches the user the way the
    // action that started the work shows its errors.
    using TReport = std::function<void(const std::function<void()>& Finish)>;

    // The progress bar and "Cancel" are added to Bar, hidden. The window destroys the work before
    // the pages whose components and files the work uses.
    explicit TFileWork(QStatusBar& Bar);
    // Cancels running work and waits for its thread: Done is not run.
    ~TFileWork() override;

    // Inputs above Size bytes run in the background; tests lower it to reach that path with small files.
    void SetBackgroundSize(int64_t Size) { FBackgroundSize = Size; }
    bool Running() const { return FWorker.Running(); }
    // Runs Work, which reads File through Component, and then, when it succeeded, Done on the
    // window's thread. In the background, Report is handed the rest (Done, or the error).
    void Run(kx::TKX_Component& Component, const vcl::String& File, std::function<void()> Work,
             std::function<void()> Done, TReport Report);
    // Asks running work to stop at its next piece.
    void Cancel() { FCancelled = true; }

signals:
    void RunningChanged(bool Running);

private:
    // On the worker thread, from the component's OnProgress.
    void Progress(int64_t Done, int64_t Total, bool& Cancel);
    void ShowRunning(bool Running);

    QProgressBar* FProgressBar;
    QPushButton* FCancelButton;
    int64_t FBackgroundSize = DefaultBackgroundSize;
    std::atomic<bool> FCancelled{false};
    TWorkerThread FWorker;
};

}  // namespace demo
