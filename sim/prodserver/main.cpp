// prodserver: the production server for the bench and for the tests of its client.

#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "numbers_script.h"
#include "platform/clock.h"

namespace {

using namespace velt;

// Formats the local time in the zero-padded "dd.mm.yyyy hh:mm" shape that the script stamps on new
// entries.
std::string NowStamp() {
    const LocalDateTime t = LocalNow();
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", t.Day, t.Month, t.Year, t.Hour,
                  t.Minute);
    return text;
}

// Wakes stalled handlers when the server stops, so that stopping never waits for them.
struct StopSignal {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Stopping = false;

    void Raise() {
        std::lock_guard lock(Mutex);
        Stopping = true;
        Changed.notify_all();
    }
    // Returns after `limit`, or as soon as Raise has set Stopping. The predicate also covers
    // spurious wakeups and a Raise that came before the wait began.
    void WaitFor(std::chrono::seconds limit) {
        std::unique_lock lock(Mutex);
        Changed.wait_for(lock, limit, [this] { return Stopping; });
    }
};

class Trace {
public:
    // An empty file name leaves the stream closed, so Write does nothing.
    explicit Trace(const std::string& fileName) {
        if (!fileName.empty())
            Out.open(fileName, std::ios::app | std::ios::binary);
    }
    bool Failed() const { return Out.is_open() && !Out.good(); }
    void Write(const httplib::Request& request) {
        if (!Out.is_open())
            return;
        // The lock keeps lines from concurrent handler threads from interleaving, and the flush
        // puts each request in the file as it is handled.
        std::lock_guard lock(Mutex);
        Out << request.method << ' ' << request.path << ' ' << request.body << '\n' << std::flush;
    }

private:
    std::mutex Mutex;
    std::ofstream Out;
};

// The reply announces a body that never comes: the connection drops before the client
// has an answer.
void DropReply(httplib::Response& response) {
    response.body.clear(); // a body would be sent in place of the provider
    // The provider returns false on every call, so none of the 100 announced bytes is written.
    response.set_content_provider(100, "text/plain",
                                  [](size_t, size_t, httplib::DataSink&) { return false; });
}

// Returns true when the fault has already filled in the reply and the script must not run.
// CommitThenReset returns false like None because it lets the script act first and drops the reply
// afterwards.
bool AnswerWithFault(ServerFault fault, StopSignal& stop, httplib::Response& response) {
    switch (fault) {
    case ServerFault::None:
    case ServerFault::CommitThenReset:
        return false;
    case ServerFault::Stall:
        // Holds the handler for up to ten minutes, or until the stop signal is raised, and then
        // answers 500.
        stop.WaitFor(std::chrono::seconds(600));
        response.status = 500;
        return true;
    case ServerFault::Reset:
        DropReply(response);
        return true;
    case ServerFault::Garbage:
        // The explicit length 15 makes the string take the literal's bytes by count rather than
        // stopping at a terminator.
        response.set_content(std::string("\xff\xfe\x00\x01garbage\x80\x1b\r\n\x9f", 15),
                             "application/octet-stream");
        return true;
    case ServerFault::Empty:
        response.status = 200;
        return true;
    }
    return false;
}

int Run(const ServerOptions& options) {
    // Signals go to one waiting thread, not to whichever thread they hit.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking before any thread starts matters: threads inherit the mask, so the listener and its
    // workers never take SIGINT or SIGTERM, and sigwait below receives them instead.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ProductionDb db;
    if (!db.Open(options.DbFile)) {
        std::cerr << "prodserver: cannot open " << options.DbFile << ": " << db.LastError() << "\n";
        return 1;
    }
    httplib::SSLServer server(options.CertFile.c_str(), options.KeyFile.c_str());
    if (!server.is_valid()) {
        std::cerr << "prodserver: cannot use the certificate " << options.CertFile
                  << " with the key " << options.KeyFile << "\n";
        return 1;
    }
    Trace trace(options.TraceFile);
    if (trace.Failed()) {
        std::cerr << "prodserver: cannot write " << options.TraceFile << "\n";
        return 1;
    }
    // The script keeps references to options and db, so both must outlive it; all three are locals
    // of Run.
    NumbersScript script(options, db);
    StopSignal stop;

    // Runs on the server's worker threads, possibly several at once. Trace and ProductionDb each
    // take their own mutex around their work.
    const auto handler = [&](const httplib::Request& request, httplib::Response& response) {
        trace.Write(request);
        if (AnswerWithFault(options.Fault, stop, response))
            return;
        const ScriptAnswer answer = script.Answer(
            {request.method, request.path, request.get_header_value("Authorization"), request.body},
            NowStamp());
        response.status = answer.Status;
        // A 401 carries the Basic challenge so that the client knows to send credentials.
        if (answer.Status == 401)
            response.set_header("WWW-Authenticate", "Basic realm=\"production\"");
        // Only the redirect path yields a Location, and set_redirect sends it with the script's
        // 302.
        if (!answer.Location.empty())
            response.set_redirect(answer.Location, answer.Status);
        response.set_content(answer.Body, "text/plain; charset=utf-8");
        // The script has already run at this point, so a serial may have been issued or a log
        // entry stored before the reply is dropped.
        if (options.Fault == ServerFault::CommitThenReset)
            DropReply(response);
    };
    // Every method and path reaches the one handler, and the script decides on 404 and 405 itself.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);

    const char* host = "127.0.0.1";
    int port = options.Port;
    // Port 0 asks for any free port. bind_to_any_port returns that port or a negative value, which
    // joins the bind_to_port failure below.
    if (port == 0)
        port = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        port = -1;
    if (port < 0) {
        std::cerr << "prodserver: cannot listen on " << host << ":" << options.Port << "\n";
        return 1;
    }
    std::thread listener([&] { server.listen_after_bind(); });
    // Polls every 5 ms until the listener is running, so the printed address is already being
    // served.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::cout << "prodserver: https://" << host << ":" << port << std::endl;

    int signal = 0;
    // Blocks until SIGINT or SIGTERM arrives. Raising stop first releases stalled handlers, so
    // server.stop and join do not wait out the 600-second stall.
    sigwait(&stopSignals, &signal);
    stop.Raise();
    server.stop();
    listener.join();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    velt::ServerOptions options;
    std::string error;
    // Help prints the usage and exits with 0, and a parse error prints the message and the usage
    // and exits with 2.
    switch (velt::ParseServerOptions(argc, argv, options, error)) {
    case velt::OptionsResult::Help:
        std::cout << velt::ServerUsage;
        return 0;
    case velt::OptionsResult::Error:
        std::cerr << "prodserver: " << error << "\n\n" << velt::ServerUsage;
        return 2;
    case velt::OptionsResult::Run:
        break;
    }
    return Run(options);
}
