#include "ui/common/diagnostics_saver.h"

#include "ui/common/ui_job_queue.h"

namespace velt {

TDiagnosticsSaver::TDiagnosticsSaver(QObject* parent)
    : QObject(parent), Jobs(new UiJobQueue(this)) {}

TDiagnosticsSaver::~TDiagnosticsSaver() {
    Stop();
}

bool TDiagnosticsSaver::Start(DiagnosticsInput input, const std::string& fileName, Done done) {
    if (Busy()) {
        return false;
    }
    StopFlag = std::make_shared<std::atomic<bool>>(false);
    Pending = std::move(done);
    Thread = std::thread(
        [input = std::move(input), fileName, stop = StopFlag, post = Jobs->Poster(), this] {
            std::string error;
            const bool written = WriteDiagnosticsBundle(input, fileName, *stop, error);
            // The queue outlives the thread: Stop() joins it before the queue goes.
            post([this, stop, text = written ? QString() : QString::fromStdString(error)] {
                if (!*stop) {
                    Finish(text);
                }
            });
        });
    return true;
}

void TDiagnosticsSaver::Stop() {
    if (StopFlag) {
        *StopFlag = true;
    }
    if (Thread.joinable()) {
        Thread.join();
    }
    Pending = nullptr;
}

void TDiagnosticsSaver::Finish(const QString& error) {
    // The thread has handed over its last job; the join returns at once.
    Thread.join();
    Done done = std::move(Pending);
    Pending = nullptr;
    if (done) {
        done(error);
    }
}

} // namespace velt
