/*
 * Reads the production-server settings and runs one server request at a time on a worker thread.
 * Start arms a fresh abort flag, stores Done and launches the thread; the thread runs the request
 * and posts Finish through the job queue to the UI thread, which joins the thread and calls Done.
 * Stop and the destructor instead abort, join and bump Generation, so a Finish already queued
 * finds a stale generation and does nothing.
 */
#include "ui/common/server_request.h"

#include "ui/common/settings_access.h"
#include "ui/common/ui_job_queue.h"
#include "ui/dialogs/form_message.h"

#include <QApplication>

namespace velt {

namespace {

std::string SetupString(const char* key, const char* def) {
    // The default goes in as UTF-8 and the result comes back as UTF-8.
    return SetupText(key, QString::fromUtf8(def)).toStdString();
}

} // namespace

ServerConfig ReadServerConfig() {
    ServerConfig config;
    config.Url = SetupString(KeyServerUrl, DefaultServerUrl);
    config.User = SetupString(KeyServerUser, DefaultServerUser);
    config.Password = SetupString(KeyServerPassword, DefaultServerPassword);
    config.CaFile = SetupString(KeyServerCaFile, "");
    // Zero would mean no time-out at all, and the request would never end by itself.
    const int timeOut = SetupInt(KeyServerTimeOut, static_cast<int>(config.TotalTimeoutMs));
    // Negative values are rejected as well, which keeps the config's own default.
    if (timeOut > 0)
        config.TotalTimeoutMs = timeOut;
    return config;
}

void ShowServerErrorBox(QWidget* owner, const ProductionServer& server) {
    ShowServerErrorBox(owner, server.ErrorBox());
}

void ShowServerErrorBox(QWidget* owner, const std::string& box) {
    if (!box.empty()) {
        ShowMessageBox(owner, QString::fromStdString(box), QApplication::applicationName(),
                       NoAutoClose, true);
    }
}

ServerRequestRunner::ServerRequestRunner(QObject* parent)
    : QObject(parent), Jobs(new UiJobQueue(this)) {}

ServerRequestRunner::~ServerRequestRunner() {
    Halt();
}

bool ServerRequestRunner::Start(ServerConfig config, Request request, Done done,
                                std::function<void()> onAbort) {
    if (Busy()) {
        return false;
    }
    // A new flag per request, so an Abort aimed at an earlier request does not carry over.
    AbortFlag = std::make_shared<std::atomic<bool>>(false);
    config.Abort = AbortFlag;
    Pending = std::move(done);
    PendingAbort = std::move(onAbort);
    auto server = std::make_shared<ProductionServer>(std::move(config));
    // The server is shared: the posted Finish keeps it alive after the thread ends, for Done to
    // read.
    Thread = std::thread([this, server, request = std::move(request), post = Jobs->Poster(),
                          generation = Generation] {
        request(*server);
        // The queue outlives the thread: Stop() joins it before the queue goes.
        post([this, server, generation] { Finish(generation, *server); });
    });
    emit BusyChanged(true);
    return true;
}

void ServerRequestRunner::Abort() {
    if (AbortFlag) {
        AbortFlag->store(true);
    }
    // The flag is set even when idle, but PendingAbort is called only while a thread runs.
    if (Busy() && PendingAbort) {
        PendingAbort();
    }
}

void ServerRequestRunner::Stop() {
    if (Busy()) {
        Halt();
        emit BusyChanged(false);
    }
}

void ServerRequestRunner::Halt() {
    if (!Busy()) {
        return;
    }
    Abort();
    Thread.join();
    ++Generation;
    Pending = nullptr;
    PendingAbort = nullptr;
}

void ServerRequestRunner::Finish(uint64_t generation, const ProductionServer& server) {
    // A stale generation means Stop ran after this job was posted, so Pending is empty or belongs
    // to a later request.
    if (generation != Generation || !Busy()) {
        return;
    }
    // The thread has handed its last job over; the join returns at once and makes what it
    // wrote visible here.
    Thread.join();
    const bool aborted = AbortFlag->load();
    // Moved out and cleared before BusyChanged and Done; with the thread joined, Done may call
    // Start again on this runner.
    Done done = std::move(Pending);
    Pending = nullptr;
    PendingAbort = nullptr;
    emit BusyChanged(false);
    if (done) {
        done(server, aborted);
    }
}

} // namespace velt
