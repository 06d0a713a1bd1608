/*
 * Runs one job on a std::thread and keeps any exception it raises. It then queues Ended onto
 * Receiver's event loop, where the thread is joined before Ended receives that exception or null.
 */
#include "WorkerThread.h"

#include <QObject>

namespace demo {

TWorkerThread::~TWorkerThread() {
    if (FThread.joinable()) FThread.join();
}

void TWorkerThread::Start(QObject* Receiver, std::function<void()> Work, TEnded Ended) {
    FThread = std::thread([this, Receiver, Work = std::move(Work), Ended = std::move(Ended)] {
        std::exception_ptr error;
        try {
            Work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            Receiver,
            [this, error, Ended] {
                FThread.join();
                Ended(error);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace demo
