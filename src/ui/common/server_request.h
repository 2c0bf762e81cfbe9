#pragma once

#include "records/production_server.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QWidget;

namespace velt {

class UiJobQueue;

// Where the production server is, from section "SETUP" of the settings.
ServerConfig ReadServerConfig();

// Shows the client's own error box for its last request when it failed on the way or
// with an error status.
void ShowServerErrorBox(QWidget* owner, const ProductionServer& server);
// The same for a box the client composed earlier; nothing when `box` is empty.
void ShowServerErrorBox(QWidget* owner, const std::string& box);

// Runs production-server requests one at a time on a thread of its own, so that a
// stalled server never freezes the window, and hands each outcome to the UI thread.
class ServerRequestRunner : public QObject {
    Q_OBJECT
public:
    // Runs on the request's thread with a client whose settings carry the abort flag.
    using Request = std::function<void(ProductionServer& server)>;
    // Runs on the UI thread afterwards. `aborted`: Abort() was called meanwhile, so a
    // failure is the operator's doing; a request that got through before counts as done.
    using Done = std::function<void(const ProductionServer& server, bool aborted)>;

    explicit ServerRequestRunner(QObject* parent = nullptr);
    ~ServerRequestRunner() override; // as Stop(), without the signal

    bool Busy() const { return Thread.joinable(); }
    // Starts the request unless one runs already; returns whether it started. `onAbort`
    // ends a request that waits on something other than the client (the verdict sender).
    bool Start(ServerConfig config, Request request, Done done, std::function<void()> onAbort = {});
    // Ends the running request at once; its Done still runs.
    void Abort();
    // Ends the running request and waits for its thread; its Done never runs.
    void Stop();

signals:
    void BusyChanged(bool busy);

private:
    void Finish(uint64_t generation, const ProductionServer& server);
    void Halt();

    UiJobQueue* Jobs;
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> AbortFlag;
    Done Pending;
    std::function<void()> PendingAbort;
    // Tells a finished request's hand-over from a later one's after Stop().
    uint64_t Generation = 0;
};

} // namespace velt
