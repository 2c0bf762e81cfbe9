#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "journal/journal.h"
#include "journal/verdict_link.h"

namespace velt {

// The pause between passes that failed: FirstPauseMs after the first, doubling up to
// MaxPauseMs. Tests shorten it.
struct SenderTiming {
    uint32_t FirstPauseMs = 5000;
    uint32_t MaxPauseMs = 300000;
};

// What became of one entry that a caller asked to send now.
struct SendResult {
    VerdictOutcome Outcome = VerdictOutcome::CanPass;
    std::string Error;
    std::string ErrorBox;
};

// Forwards the journal's queued verdicts to the production server on its own thread:
// in journal order, one request at a time, a pass over the queue at start, after each
// failed pass a growing pause. An entry whose last attempt may have reached the server
// is looked for in the board's log first and sent again only when it is not there.
// Time comes from the clock seam: with a test clock, Wake() after moving it.
class VerdictSender {
public:
    VerdictSender(Journal& journal, VerdictLink& link, SenderTiming timing = {});
    ~VerdictSender();
    VerdictSender(const VerdictSender&) = delete;
    VerdictSender& operator=(const VerdictSender&) = delete;

    void Start();
    // Ends the request in progress at once and waits for the thread; waiting callers of
    // SendNow return. Safe to call twice.
    void Stop();

    // Runs a pass now (the queue before `id` first, as always in order) and waits until
    // one that began after this call has ended; then says what became of `id`. Called off
    // the UI thread.
    SendResult SendNow(int64_t id);
    // Ends the request in progress and makes waiting SendNow calls return at once; the
    // entries stay queued ("Прервать").
    void Interrupt();
    // Requeues a refused entry and runs a pass ("Отправить снова").
    bool Resend(int64_t id);
    // Looks at the time again; the pass runs when its pause is over.
    void Wake();

    // Called on the sender's thread after the queue changed (an entry sent, refused or
    // failed), e.g. to update the count of unsent entries.
    void SetOnChange(std::function<void()> onChange);

    // The pause after the last failed pass; 0 while none is pending.
    uint32_t CurrentPauseMs();
    // Passes ended since Start, and a wait for a number of them (or for Stop).
    uint64_t PassesEnded();
    void WaitForPasses(uint64_t count);

private:
    void Run();
    // Sends queued entries in order until one cannot be settled; true when all could.
    bool RunPass();
    // One entry; false when the pass must stop there.
    bool SendEntry(const VerdictEntry& entry);
    void Changed();
    void Note(int64_t id, const AttemptResult& result);

    Journal& Store;
    VerdictLink& Link;
    const SenderTiming Timing;

    std::mutex Mutex;
    std::condition_variable Signal;
    std::thread Thread;
    bool Stopping = false;
    bool PassRequested = true; // the queue left from the last run goes at start
    uint64_t PassesStarted = 0;
    uint64_t PassesDone = 0;
    uint64_t Interrupts = 0;
    uint32_t PauseMs = 0; // 0: no pause pending
    uint32_t PauseStart = 0;
    std::map<int64_t, std::optional<AttemptResult>>
        Waited; // last attempt of entries a caller waits for
    std::function<void()> OnChange;
};

} // namespace velt
