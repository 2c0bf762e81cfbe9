#pragma once

#include "records/server_config.h"
#include "selfcheck/link_probe.h"
#include "selfcheck/self_check.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velt {

// What the bench self-check looks at.
struct SelfCheckInput {
    LinkTarget Link;
    // The printers of the marked templates, each once; "" is the system's default queue.
    std::vector<std::string> Printers;
    ServerConfig Server;
    std::string DataFolder;
    // Journal entries not yet sent; unset while there is no journal.
    std::function<int()> JournalWaiting;
};

using CheckLineSink = std::function<void(const CheckLine&)>;

// Every probe in turn on the calling thread, each line handed over as soon as it is judged.
// Ends early, between probes or within the server request, once `stop` is set.
void RunSelfCheck(const SelfCheckInput& input, const CheckLineSink& sink,
                  const std::atomic<bool>& stop);

// Runs the self-check on a thread of its own: the probes wait on the network and on CUPS.
class SelfCheckRunner {
public:
    SelfCheckRunner() = default;
    ~SelfCheckRunner();
    SelfCheckRunner(const SelfCheckRunner&) = delete;
    SelfCheckRunner& operator=(const SelfCheckRunner&) = delete;

    // `sink` and `done` are called on the runner's thread. A run in progress is stopped
    // first.
    void Start(SelfCheckInput input, CheckLineSink sink, std::function<void()> done);
    // Ends the run promptly and waits for its thread.
    void Stop();

private:
    std::shared_ptr<std::atomic<bool>> Abort;
    std::thread Thread;
};

} // namespace velt
