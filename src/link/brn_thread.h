#pragma once

#include "link/comtcp.h"
#include "link/gsm_check.h"
#include "link/link_window.h"
#include "link/task_list.h"
#include "transport/serial_log.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velt {

enum WorkerState : int32_t {
    StateOpening = 1, // opening the link
    // 2 (opening failed, thread ended) is gone: opening is retried for as long as it takes
    StateStopped = 3,      // stopped on request; link closed, thread ended
    StateWaitingBoard = 4, // link open, waiting for the board's announcement
    StateReady = 5,        // board in test mode, no task running
    StateExchange = 6,     // running an exchange task
    StateGsmCheck = 7,     // running the GSM modem check
};

enum LedState : int32_t {
    LedOpening = 0, // grey
    LedReady = 1,   // green
    LedWaiting = 2, // red
};

// A flag the window sets for the worker: setting it ends the worker's current wait.
class WakingFlag {
public:
    explicit WakingFlag(WakeUp& wake) : Wake(wake) {}
    WakingFlag& operator=(bool on) {
        Value = on;
        if (on)
            Wake.Signal();
        return *this;
    }
    operator bool() const { return Value; }

private:
    WakeUp& Wake;
    std::atomic<bool> Value{false};
};

// The one thread that owns the link to the board: opens it (retrying every second for as
// long as it takes), waits for the board's announcement, makes the handshake, runs queued
// tasks in test mode, reads unasked lines between them and reconnects by itself when the
// link breaks. It blocks in poll(2) on the link and a wake-up that every request from
// the window signals.
//
// The window talks to it only through AddExchange/AddGsmCheck and the requests and
// readings below; it talks to the window only through LinkWindow (see the contract there).
class TBrnThread : private GsmCheckHost {
public:
    // Created suspended. With a non-blank `tcpAddress` the link is TCP to that address
    // and `tcpPort` (0 means 4001); otherwise the serial port `serialDevice` (empty
    // means the first USB serial adapter that appears). `timeoutMs` is the answer time-out (clamped
    // to 50..5000 by the link). `post` hands synchronised calls to the UI thread; without one they
    // run on the worker thread. The exchange log "Velt.log" in DataFolder() is written
    // when DebugFlag() is on now.
    TBrnThread(LinkWindow& window, UiPost post, uint16_t tcpPort, const std::string& tcpAddress,
               int32_t timeoutMs, const std::string& serialDevice);
    // Over any transport (tests).
    TBrnThread(LinkWindow& window, UiPost post, std::unique_ptr<LinkTransport> transport,
               int32_t timeoutMs);
    // Stops the thread if it still runs, then closes the link and the log.
    ~TBrnThread();
    TBrnThread(const TBrnThread&) = delete;
    TBrnThread& operator=(const TBrnThread&) = delete;

    void Start();
    // Asks the thread to stop and releases it from a synchronised call it waits on.
    // UI thread; returns at once.
    void Terminate();
    // Blocks until the thread has ended (after Terminate, or after it ended by itself).
    void WaitFor();
    void Stop() {
        Terminate();
        WaitFor();
    }
    bool IsTerminated() const { return TerminateRequest; }

    // Tasks from the window. The window de-duplicates exchanges (QueueCommand). A bulk
    // exchange's answer and debug lines are handed to the window without waiting for it.
    void AddExchange(const std::string& request, bool deduplicate = true, AskerSet askers = 0,
                     bool bulk = false) {
        Tasks.AddExchange(request, deduplicate, askers, bulk);
        Wake.Signal();
    }
    // Bulk exchanges queued ahead and not yet begun, dropped (an aborted read); returns
    // their requests.
    std::vector<std::string> DropBulkExchanges(const std::string& prefix) {
        return Tasks.DropBulk(prefix);
    }
    void AddGsmCheck() {
        Tasks.AddGsmCheck();
        Wake.Signal();
    }

    // The worker's state as the window reads it; only the worker writes it.
    int32_t State() const { return CurrentState; }
    bool Ready() const { return IsReady; }
    // Exchanges that failed in a row; cleared by an answer and by a new handshake.
    int32_t FailureCount() const { return Failures; }
    // The board is dropped and its next announcement awaited. Pending until the worker
    // has done so.
    void RequestRehandshake() { Rehandshake = true; }
    bool RehandshakeRequested() const { return Rehandshake; }
    // Stops a GSM modem check that runs; pending until the check has seen it.
    void RequestGsmAbort() { GsmAbort = true; }
    bool GsmAbortRequested() const { return GsmAbort; }
    // Cleared by the window while its debug list is hidden: the lines would be dropped
    // there anyway, and each costs the worker a round trip to the UI thread.
    void SetDebugLinesWanted(bool wanted) { DebugLinesWanted = wanted; }

    static constexpr uint8_t LineCapacity = 255;
    static constexpr uint32_t IdleLineFlushMs = 30;
    static constexpr uint32_t RetryPauseMs = 1000; // between attempts that failed at once

private:
    enum class Phase { Open, WaitBoard, BoardReady, Stop, End };

    TBrnThread(LinkWindow& window, UiPost post, std::unique_ptr<COMTCP> link, int32_t timeoutMs);

    void Execute();
    Phase OpenLink();
    enum class Connection { Open, Failed, TimedOut, Terminated };
    Connection AwaitConnection();
    void ShowOpenFailure(std::string& shownReason);
    // Hands each byte waiting on the link to `take` until it returns false. False when
    // the link has closed.
    bool ReadWaitingBytes(const std::function<bool(uint8_t)>& take);
    Phase WaitForBoard();
    bool Handshake(const std::string& announcement);
    // Asks a board that has not announced itself since the link came back whether it is
    // still in test mode; true when it answered (or announced itself and took the
    // handshake).
    bool BoardStillInTestMode();
    Phase RunBoard();
    void RunTasks();
    void ExchangeTask();
    Phase StopLink();

    void ClearLine();
    void HandOverLine(bool terminated);
    // Waits `ms` unless terminated (or `stop` holds) first; false when stopped.
    bool Pause(uint32_t ms, const std::function<bool()>& stop = nullptr);

    // Synchronised calls: run on the UI thread while this thread waits, or with `wait`
    // false only handed over, in order with the rest (a bulk exchange's).
    void Synchronise(std::function<void(LinkWindow&)> call, bool wait = true);
    void SyncStatusText(const std::string& utf8Text);
    void AddDebugLine(const std::string& cp1251Line);
    void SetLedState(int32_t state);

    // GsmCheckHost
    bool BoardExchange(const std::string& request, std::string& answer) override;
    bool WaitMs(uint32_t ms) override;
    bool Terminated() override { return TerminateRequest; }
    bool AbortRequested() override { return GsmAbort; }
    void ClearAbortRequest() override { GsmAbort = false; }
    void GsmProgress(const std::string& text) override;
    void GsmResult(bool taskOk, int32_t level) override;

    WakeUp Wake; // before the flags that signal it
    std::atomic<int32_t> CurrentState{0};
    std::atomic<bool> IsReady{false};
    std::atomic<int32_t> Failures{0};
    WakingFlag Rehandshake{Wake};
    WakingFlag GsmAbort{Wake};
    std::atomic<bool> DebugLinesWanted{true};
    TASK_LIST Tasks;

    LinkWindow& Window;
    UiPost Post;
    std::unique_ptr<COMTCP> Link;
    std::unique_ptr<SERIAL_LOG> ExchangeLog;
    TASK CurrentTask;
    bool TaskOk = false;
    std::string LineBuffer; // at most LineCapacity bytes
    uint32_t LastRxTick = 0;
    bool OpenedBefore = false;  // the link has been open: the next opening is a return
    bool ProbeForBoard = false; // the link has come back: the board may be in test mode

    std::atomic<bool> TerminateRequest{false};
    std::thread Thread;

    // Shared with jobs handed to the UI thread, which may outlive this object.
    struct SyncGate {
        std::mutex Mutex;
        std::condition_variable Done;
        uint64_t Finished = 0;
        bool Cancelled = false;
    };
    std::shared_ptr<SyncGate> Gate = std::make_shared<SyncGate>();
    uint64_t CallsMade = 0;
};

} // namespace velt
