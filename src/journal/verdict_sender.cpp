/*
 * Runs the journal's send queue on a worker thread. Run sleeps on Signal until a pass is requested
 * or the failure pause is over, then calls RunPass without holding the mutex. RunPass walks the
 * queued entries through SendEntry and stops at the first one that cannot be settled, after which
 * the pause doubles. SendNow, Resend and Interrupt reach the thread through flags and counters
 * guarded by Mutex, and SendNow picks up its entry's last attempt from Waited, which Note fills.
 * Stop raises Stopping, aborts the link for good and joins the thread.
 */
#include "journal/verdict_sender.h"

#include "platform/diag_log.h"

#include <algorithm>
#include <chrono>

namespace velt {

namespace {

// Writes one log line per attempt; the wording tells whether the entry stays queued or will be
// looked up in the log again.
void LogVerdictAttempt(const VerdictEntry& entry, const AttemptResult& result) {
    const std::string what = "verdict " + std::to_string(entry.Id) + " (" + entry.Serial + ")";
    switch (result.Outcome) {
    case VerdictOutcome::Taken:
        LogInfo(LogJournal, what + " sent");
        break;
    case VerdictOutcome::Refused:
        LogWarning(LogJournal, what + " refused by the server: " + result.Error);
        break;
    case VerdictOutcome::CanPass:
        LogWarning(LogJournal, what + " not sent, stays queued: " + result.Error);
        break;
    case VerdictOutcome::Unknown:
        LogWarning(LogJournal, what + " outcome unknown, asked again later: " + result.Error);
        break;
    }
}

} // namespace

VerdictSender::VerdictSender(Journal& journal, VerdictLink& link, SenderTiming timing)
    : Store(journal), Link(link), Timing(timing) {}

VerdictSender::~VerdictSender() {
    Stop();
}

void VerdictSender::Start() {
    std::lock_guard lock(Mutex);
    // The joinable check blocks a second thread before Stop, and Stopping blocks a restart after
    // it, so a sender runs at most one thread in its life.
    if (!Thread.joinable() && !Stopping)
        Thread = std::thread([this] { Run(); });
}

void VerdictSender::Stop() {
    {
        std::lock_guard lock(Mutex);
        // Stopping is set under the mutex before notifying, so the waits in Run, SendNow and
        // WaitForPasses see it when they wake.
        Stopping = true;
    }
    // Interrupt(true) aborts any request the thread is blocked in, so the join does not wait for
    // the server.
    Link.Interrupt(true);
    Signal.notify_all();
    if (Thread.joinable())
        Thread.join();
}

void VerdictSender::SetOnChange(std::function<void()> onChange) {
    std::lock_guard lock(Mutex);
    OnChange = std::move(onChange);
}

uint32_t VerdictSender::CurrentPauseMs() {
    std::lock_guard lock(Mutex);
    return PauseMs;
}

uint64_t VerdictSender::PassesEnded() {
    std::lock_guard lock(Mutex);
    return PassesDone;
}

void VerdictSender::WaitForPasses(uint64_t count) {
    std::unique_lock lock(Mutex);
    Signal.wait(lock, [&] { return Stopping || PassesDone >= count; });
}

// Only notifies: Run works out the elapsed pause again itself, which is how a moved test clock
// takes effect.
void VerdictSender::Wake() {
    std::lock_guard lock(Mutex);
    Signal.notify_all();
}

void VerdictSender::Interrupt() {
    {
        std::lock_guard lock(Mutex);
        // Each waiting SendNow compares Interrupts against the value it saw on entry, so this
        // increment releases every one of them.
        ++Interrupts;
    }
    Link.Interrupt(false);
    Signal.notify_all();
}

bool VerdictSender::Resend(int64_t id) {
    if (!Store.Requeue(id))
        return false;
    LogInfo(LogJournal, "verdict " + std::to_string(id) + " queued again");
    Changed();
    std::lock_guard lock(Mutex);
    PassRequested = true;
    Signal.notify_all();
    return true;
}

SendResult VerdictSender::SendNow(int64_t id) {
    std::optional<AttemptResult> noted;
    {
        std::unique_lock lock(Mutex);
        if (Thread.joinable() && !Stopping) {
            // Creates an empty Waited slot for the id, so Note records this entry's attempt during
            // the pass.
            Waited[id];
            PassRequested = true;
            // Example: if pass 4 is running when SendNow is called, target is 5. The wait then
            // outlasts pass 4, which may already have gone past this id, and ends when pass 5 is
            // done.
            const uint64_t target = PassesStarted + 1;
            const uint64_t interrupts = Interrupts;
            Signal.notify_all();
            Signal.wait(
                lock, [&] { return Stopping || PassesDone >= target || Interrupts != interrupts; });
            // `noted` stays empty when the pass made no attempt for this id, for example because
            // an earlier entry stopped it.
            noted = Waited[id];
            Waited.erase(id);
        }
    }
    SendResult result;
    // The outcome is read back from the journal rather than from `noted`, so a verdict sent by an
    // earlier pass, or with no thread running, is still reported. ErrorBox exists only in memory,
    // so it comes from `noted` alone.
    const std::optional<VerdictEntry> entry = Store.Verdict(id);
    if (!entry) {
        result.Error = Store.LastError();
        return result;
    }
    if (entry->State == SendState::Sent) {
        result.Outcome = VerdictOutcome::Taken;
        return result;
    }
    result.Error = entry->LastError;
    if (noted)
        result.ErrorBox = noted->ErrorBox;
    if (entry->State == SendState::Refused)
        result.Outcome = VerdictOutcome::Refused;
    else
        result.Outcome = entry->InDoubt ? VerdictOutcome::Unknown : VerdictOutcome::CanPass;
    return result;
}

void VerdictSender::Run() {
    std::unique_lock lock(Mutex);
    while (!Stopping) {
        // A requested pass skips any pause. Without one, PauseMs 0 means waiting for a signal with
        // no time limit.
        if (!PassRequested) {
            if (PauseMs == 0) {
                Signal.wait(lock);
                continue;
            }
            // The remaining pause is measured from PauseStart on every wake, so spurious or Wake
            // notifications only shorten the next wait. Example: with PauseMs 5000 and 3000 ms
            // already waited, Run sleeps 2000 more.
            const uint32_t waited = TicksSince(PauseStart, TickCount());
            if (waited < PauseMs) {
                Signal.wait_for(lock, std::chrono::milliseconds(PauseMs - waited));
                continue;
            }
        }
        PassRequested = false;
        ++PassesStarted;
        // The mutex is released during the pass so SendNow, Interrupt and the getters can run
        // while a request blocks.
        lock.unlock();
        const bool settled = RunPass();
        lock.lock();
        ++PassesDone;
        if (settled)
            PauseMs = 0;
        else
            PauseMs = std::clamp(PauseMs * 2, Timing.FirstPauseMs, Timing.MaxPauseMs);
        // PauseStart is reset after every pass, including settled ones.
        PauseStart = TickCount();
        // Wakes SendNow and WaitForPasses callers so they can check PassesDone.
        Signal.notify_all();
    }
}

bool VerdictSender::RunPass() {
    int64_t after = 0;
    while (std::optional<VerdictEntry> entry = Store.NextQueued(after)) {
        {
            std::lock_guard lock(Mutex);
            // Stopping is checked only between entries; a request already in progress is ended by
            // the link's abort instead.
            if (Stopping)
                return false;
        }
        // Because `after` moves past each entry before it is sent, a pass visits each id at most
        // once.
        after = entry->Id;
        if (!SendEntry(*entry))
            return false;
    }
    return true;
}

bool VerdictSender::SendEntry(const VerdictEntry& entry) {
    if (entry.InDoubt) {
        // The log is searched at the time of the last attempt, or at the entry's own time when no
        // attempt was recorded. If the log cannot be read, the pass stops and does not send again.
        const std::optional<bool> found = Link.FindInLog(entry, entry.AttemptAt.value_or(entry.At));
        if (!found)
            return false;
        if (*found) {
            LogInfo(LogJournal,
                    "verdict " + std::to_string(entry.Id) + " found in the server's log: sent");
            Store.MarkSent(entry.Id, LocalNow());
            Note(entry.Id, {VerdictOutcome::Taken, {}, {}});
            Changed();
            return true;
        }
    }
    const LocalDateTime attemptAt = LocalNow();
    // Without the attempt on record a kill during the request could not be told from a
    // request never made.
    if (!Store.MarkAttempt(entry.Id, attemptAt))
        return false;
    const AttemptResult result = Link.Send(entry);
    switch (result.Outcome) {
    case VerdictOutcome::Taken:
        Store.MarkSent(entry.Id, LocalNow());
        break;
    case VerdictOutcome::Refused:
        Store.MarkRefused(entry.Id, result.Error);
        break;
    case VerdictOutcome::CanPass:
    case VerdictOutcome::Unknown:
        // CanPass and Unknown both leave the entry unsent; the flag passed here records which of
        // the two it was.
        Store.MarkFailed(entry.Id, result.Error, result.Outcome == VerdictOutcome::Unknown);
        break;
    }
    LogVerdictAttempt(entry, result);
    Note(entry.Id, result);
    Changed();
    // A refusal counts as settled so the queue can move past it. CanPass and Unknown stop the pass
    // and start the pause.
    return result.Outcome == VerdictOutcome::Taken || result.Outcome == VerdictOutcome::Refused;
}

// Only ids that some SendNow is waiting for are recorded; other results are dropped.
void VerdictSender::Note(int64_t id, const AttemptResult& result) {
    std::lock_guard lock(Mutex);
    const auto waited = Waited.find(id);
    if (waited != Waited.end())
        waited->second = result;
}

// The callback is copied out and called without the mutex held, so it may call the sender's
// getters.
void VerdictSender::Changed() {
    std::function<void()> onChange;
    {
        std::lock_guard lock(Mutex);
        onChange = OnChange;
    }
    if (onChange)
        onChange();
}

} // namespace velt
