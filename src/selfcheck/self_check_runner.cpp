/*
 * Runs every self-check probe in a fixed order (link, printers, server, data folder, journal) and
 * hands each judged line to a sink, either on the caller's thread or on SelfCheckRunner's own
 * thread. One shared atomic flag is both the loop's stop test and the server request's abort, so
 * Stop can interrupt the run and then join it.
 */
#include "selfcheck/self_check_runner.h"

#include "selfcheck/self_check_rules.h"

namespace velt {

void RunSelfCheck(const SelfCheckInput& input, const CheckLineSink& sink,
                  const std::atomic<bool>& stop) {
    const auto give = [&](const CheckLine& line) {
        if (!stop)
            sink(line);
    };
    give(JudgeLink(ProbeLink(input.Link)));
    for (const std::string& printer : input.Printers) {
        if (stop)
            return;
        give(JudgePrinter(ProbePrinter(printer)));
    }
    if (stop)
        return;
    for (const CheckLine& line : JudgeServer(ProbeServer(input.Server)))
        give(line);
    if (stop)
        return;
    give(JudgeFolder(input.DataFolder, ProbeFolder(input.DataFolder)));
    if (input.JournalWaiting && !stop)
        give(JudgeJournal(input.JournalWaiting()));
}

SelfCheckRunner::~SelfCheckRunner() {
    Stop();
}

void SelfCheckRunner::Start(SelfCheckInput input, CheckLineSink sink, std::function<void()> done) {
    Stop();
    Abort = std::make_shared<std::atomic<bool>>(false);
    input.Server.Abort = Abort;
    Thread = std::thread(
        [input = std::move(input), sink = std::move(sink), done = std::move(done), abort = Abort] {
            RunSelfCheck(input, sink, *abort);
            // A stopped run skips done, so restarting never reports the earlier run as finished.
            if (!*abort)
                done();
        });
}

void SelfCheckRunner::Stop() {
    if (Abort)
        *Abort = true;
    if (Thread.joinable())
        Thread.join();
}

} // namespace velt
