// One piece of work on a thread of its own, so that the window keeps answering while it runs.
//
// Start runs Work on a new thread and, once Work returned or raised, Ended on Receiver's thread
// (through its event queue) with what Work raised, or null; the thread is joined before Ended
// runs, so Ended may start the next work. Receiver owns the worker: a report that arrives after
// Receiver is gone is dropped. The destructor waits for a running thread; whoever can make the
// work stop early (a cancel flag) asks before that.
#pragma once

#include <exception>
#include <functional>
#include <thread>

class QObject;

namespace demo {

class TWorkerThread {
public:
    using TEnded = std::function<void(std::exception_ptr Error)>;

    TWorkerThread() = default;
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Work started and Ended not yet run.
    bool Running() const { return FThread.joinable(); }
    // Only while not Running.
    void Start(QObject* Receiver, std::function<void()> Work, TEnded Ended);

private:
    std::thread FThread;
};

}  // namespace demo
