#pragma once

#include "diagnostics/diagnostics_bundle.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace velt {

class UiJobQueue;

// Writes a diagnostics bundle on a thread of its own (it reads logs, the journal and
// CUPS) and hands the outcome to the UI thread. One at a time.
class TDiagnosticsSaver : public QObject {
    Q_OBJECT
public:
    // On the UI thread; `error` is empty on success.
    using Done = std::function<void(const QString& error)>;

    explicit TDiagnosticsSaver(QObject* parent = nullptr);
    ~TDiagnosticsSaver() override; // as Stop()

    bool Busy() const { return Thread.joinable(); }
    // False when a bundle is being written already.
    bool Start(DiagnosticsInput input, const std::string& fileName, Done done);
    // Ends the writing between two entries and waits for the thread; Done never runs.
    void Stop();

private:
    void Finish(const QString& error);

    UiJobQueue* Jobs;
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> StopFlag;
    Done Pending;
};

} // namespace velt
