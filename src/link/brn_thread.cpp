/*
 * Runs the board link on its own thread as a loop of phases. It opens the serial port or TCP
 * connection, waits for the board's "$VEL" announcement and answers the handshake, then runs
 * queued tasks and passes unsolicited lines to the window, reopening whenever the link is lost.
 * Every call into the window goes through Synchronise, which posts a job with Post and can wait
 * for it to finish. A gate shared with the posted jobs lets Terminate cancel pending and future
 * calls and release a waiting worker.
 */
#include "link/brn_thread.h"

#include "link/board_answer.h"
#include "link/board_protocol.h"
#include "link/process_state.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/diag_log.h"
#include "storage/app_folders.h"

#include <algorithm>
#include <utility>

namespace velt {

namespace {

// A TCP open that is not accepted within this time is retried after ReopenPauseMs instead of
// RetryPauseMs.
constexpr uint32_t ConnectWaitMs = 3000; // for a TCP connection to be accepted
constexpr uint32_t ReopenPauseMs = 500;  // after a connection that was not accepted in time
// Pause between receiving the announcement and sending "@OK".
constexpr uint32_t HandshakePauseMs = 100;
// A board still in test mode when the link comes back does not announce itself: after
// this long without an announcement it is asked whether it is there.
constexpr uint32_t ResumeProbeAfterMs = 2000;
// Sent on resume; a "$VE=" answer shows the board is still in test mode.
constexpr const char* ResumeProbe = "@VE?";

// The worker's own messages are written in UTF-8 here and go to the window as
// Windows-1251, like everything the board sends.
std::string Text(const char* utf8) {
    // Every text for the window goes through here, so it arrives in the board's single-byte
    // encoding.
    return Utf8ToCp1251(utf8);
}

std::unique_ptr<COMTCP> MakeLink(uint16_t tcpPort, const std::string& tcpAddress,
                                 const std::string& serialDevice) {
    // A non-blank address selects TCP on tcpPort; a blank one selects the serial device.
    const std::string address = TrimBlanks(tcpAddress);
    if (!address.empty())
        return std::make_unique<COMTCP>(address, tcpPort);
    return std::make_unique<COMTCP>(serialDevice);
}

} // namespace

TBrnThread::TBrnThread(LinkWindow& window, UiPost post, uint16_t tcpPort,
                       const std::string& tcpAddress, int32_t timeoutMs,
                       const std::string& serialDevice)
    : TBrnThread(window, std::move(post), MakeLink(tcpPort, tcpAddress, serialDevice), timeoutMs) {}

TBrnThread::TBrnThread(LinkWindow& window, UiPost post, std::unique_ptr<LinkTransport> transport,
                       int32_t timeoutMs)
    : TBrnThread(window, std::move(post), std::make_unique<COMTCP>(std::move(transport)),
                 timeoutMs) {}

// Both other constructors end here.
TBrnThread::TBrnThread(LinkWindow& window, UiPost post, std::unique_ptr<COMTCP> link,
                       int32_t timeoutMs)
    : Window(window), Post(std::move(post)), Link(std::move(link)) {
    if (!Post)
        Post = [](std::function<void()> job) { job(); };
    Link->TimeoutMs = timeoutMs;
    // Link keeps pointers to Wake and TerminateRequest, so its waits end on new work or a stop; it
    // must not outlive this object.
    Link->Wake = &Wake;
    Link->StopRequest = &TerminateRequest;
    if (DebugFlag()) {
        ExchangeLog = std::make_unique<SERIAL_LOG>(DataFolder() + "Velt.log");
        // With the debug flag, every exchange is also written to Velt.log in the data folder.
        ExchangeLog->OpenLog(true);
        Link->Log = ExchangeLog.get();
    }
    // Lines are handed over on reaching LineCapacity, so this capacity is never exceeded and
    // pushing bytes never reallocates.
    LineBuffer.reserve(LineCapacity + 1);
}

TBrnThread::~TBrnThread() {
    Stop();
    Link.reset();
    ExchangeLog.reset();
    Tasks.Clear();
}

void TBrnThread::Start() {
    // Starts at most one thread, and none once Terminate has been called.
    if (!Thread.joinable() && !TerminateRequest)
        Thread = std::thread([this] { Execute(); });
}

void TBrnThread::Terminate() {
    TerminateRequest = true;
    {
        // Under the mutex: a later Synchronise returns at once, and a posted job that has not yet
        // run skips its call.
        std::lock_guard lock(Gate->Mutex);
        Gate->Cancelled = true;
    }
    Gate->Done.notify_all();
    // Last, so that a wait it ends finds the calls to the window cancelled already.
    Wake.Signal();
}

void TBrnThread::WaitFor() {
    if (Thread.joinable())
        Thread.join();
}

void TBrnThread::Synchronise(std::function<void(LinkWindow&)> call, bool wait) {
    uint64_t id = 0;
    {
        std::lock_guard lock(Gate->Mutex);
        if (Gate->Cancelled)
            return;
        // Ids rise by one per posted call; a waiter is released once Finished reaches its id.
        id = ++CallsMade;
    }
    // The job may run after this worker has gone: it holds only the gate and the window,
    // and does nothing once the worker has been told to stop.
    Post([gate = Gate, window = &Window, id, call = std::move(call)] {
        {
            std::lock_guard lock(gate->Mutex);
            // Checked again when the job runs, so a Terminate between posting and running drops
            // the call.
            if (gate->Cancelled)
                return;
        }
        call(*window);
        {
            std::lock_guard lock(gate->Mutex);
            // Recorded only after the call returns, so a waiting worker resumes after the window
            // has acted.
            gate->Finished = id;
        }
        gate->Done.notify_all();
    });
    if (!wait)
        return;
    std::unique_lock lock(Gate->Mutex);
    // Cancelled releases the wait too, so Terminate never leaves the worker blocked on a window
    // that no longer runs jobs.
    Gate->Done.wait(lock, [&] { return Gate->Finished >= id || Gate->Cancelled; });
}

void TBrnThread::SyncStatusText(const std::string& utf8Text) {
    Synchronise([text = Text(utf8Text.c_str())](LinkWindow& w) { w.SyncStatusText(text); });
}

void TBrnThread::AddDebugLine(const std::string& cp1251Line) {
    // No job is posted at all while debug lines are off.
    if (!DebugLinesWanted)
        return;
    Synchronise([cp1251Line](LinkWindow& w) { w.SyncDebugLine(cp1251Line); });
}

void TBrnThread::SetLedState(int32_t state) {
    Synchronise([state](LinkWindow& w) { w.SyncLedState(state); });
}

void TBrnThread::GsmProgress(const std::string& text) {
    Synchronise([text](LinkWindow& w) { w.SyncGsmProgress(text); });
}

void TBrnThread::GsmResult(bool taskOk, int32_t level) {
    Synchronise([taskOk, level](LinkWindow& w) { w.SyncGsmResult(taskOk, level); });
}

void TBrnThread::ClearLine() {
    LineBuffer.clear();
    // Also restarts the quiet time that decides when a partial line is flushed.
    LastRxTick = TickCount();
}

void TBrnThread::HandOverLine(bool terminated) {
    // The window sees the line as a C string: a NUL byte (a BREAK) ends it.
    std::string line = LineBuffer.substr(0, LineBuffer.find('\0'));
    Synchronise(
        [terminated, line = std::move(line)](LinkWindow& w) { w.SyncBoardLine(terminated, line); });
    ClearLine();
}

// True after ms have passed; false as soon as a terminate request or stop() ends it early.
bool TBrnThread::Pause(uint32_t ms, const std::function<bool()>& stop) {
    const uint32_t start = TickCount();
    for (;;) {
        if (TerminateRequest || (stop && stop()))
            return false;
        const uint32_t spent = TicksSince(start, TickCount());
        if (spent >= ms)
            return true;
        // Other requests (a task queued meanwhile) wake the wait too: wait on.
        Link->Wait(false, static_cast<int32_t>(ms - spent));
    }
}

void TBrnThread::Execute() {
    Phase phase = Phase::Open;
    while (phase != Phase::End) {
        switch (phase) {
        case Phase::Open:
            phase = OpenLink();
            break;
        case Phase::WaitBoard:
            phase = WaitForBoard();
            break;
        case Phase::BoardReady:
            phase = RunBoard();
            break;
        case Phase::Stop:
            phase = StopLink();
            break;
        case Phase::End:
            break;
        }
    }
}

TBrnThread::Phase TBrnThread::OpenLink() {
    Failures = 0;
    IsReady = false;
    SetLedState(LedOpening);
    // The window is reset before every open, including reopens after a lost link.
    Synchronise([](LinkWindow& w) { w.SyncReset(); });
    Link->Close();
    CurrentState = StateOpening;
    SyncStatusText("Открытие порта...");
    AddDebugLine(Text("Открытие порта..."));
    LogInfo(LogLink, "opening " + Link->Describe());
    // Never gives up: an adapter plugged in later or a network that comes back connects
    // without a restart.
    std::string shownReason;
    for (;;) {
        if (TerminateRequest)
            return Phase::End;
        uint32_t pauseMs = RetryPauseMs;
        if (Link->Open()) {
            const Connection connection = AwaitConnection();
            if (connection == Connection::Open)
                break;
            if (connection == Connection::Terminated)
                return Phase::End;
            // A connection not accepted in time retries sooner and shows no message.
            if (connection == Connection::TimedOut)
                pauseMs = ReopenPauseMs;
            else
                ShowOpenFailure(shownReason);
        } else {
            ShowOpenFailure(shownReason);
        }
        if (!Pause(pauseMs))
            return Phase::End;
    }
    SyncStatusText("Порт: OK...");
    AddDebugLine(Text("Порт: OK..."));
    LogInfo(LogLink, "open: " + Link->Describe());
    Link->SetControlLines(true);
    // Set on every open after the first: a board that stayed in test mode through a reconnect does
    // not announce itself again.
    ProbeForBoard = OpenedBefore;
    OpenedBefore = true;
    return Phase::WaitBoard;
}

TBrnThread::Connection TBrnThread::AwaitConnection() {
    const uint32_t start = TickCount();
    for (;;) {
        // A terminate request while connecting leaves the link as it is; the destructor
        // closes it.
        if (TerminateRequest)
            return Connection::Terminated;
        // Checked before ConnectFailed, so a link that is open wins over a failure reported at the
        // same time.
        if (Link->IsOpen())
            return Connection::Open;
        if (Link->Transport->ConnectFailed())
            return Connection::Failed;
        const uint32_t spent = TicksSince(start, TickCount());
        if (spent >= ConnectWaitMs)
            return Connection::TimedOut;
        // Waits no longer than the rest of ConnectWaitMs.
        Link->Wait(true, static_cast<int32_t>(ConnectWaitMs - spent));
    }
}

void TBrnThread::ShowOpenFailure(std::string& shownReason) {
    std::string reason = Link->OpenErrorText();
    // A missing device replaces the transport's error text with a waiting message naming the port,
    // or "USB" when the port has no name.
    if (Link->Transport && Link->Transport->DeviceMissing()) {
        const std::string name = Link->Transport->Name();
        reason = "Порт " + (name.empty() ? std::string("USB") : name) +
                 " не найден, ожидание подключения ...";
    }
    // One line per change of reason, not one a second.
    if (reason == shownReason)
        return;
    shownReason = reason;
    LogWarning(LogLink, "cannot open " + Link->Describe() + ": " + reason);
    SyncStatusText(reason);
    AddDebugLine(Utf8ToCp1251(reason));
}

bool TBrnThread::ReadWaitingBytes(const std::function<bool(uint8_t)>& take) {
    uint32_t count = 0;
    // Failing to read the count means the port is gone; the caller reopens.
    if (!Link->BytesAvailable(count)) {
        AddDebugLine(Text("Порт закрыт..."));
        return false;
    }
    for (uint32_t i = 0; i < count && !TerminateRequest; ++i) {
        uint8_t byte = 0;
        // When take returns false, the rest of the counted bytes stay unread until the next call.
        if (!Link->ReadByte(byte, 1) || !take(byte))
            break;
    }
    return true;
}

TBrnThread::Phase TBrnThread::WaitForBoard() {
    Failures = 0;
    ClearLine();
    Rehandshake = false;
    IsReady = false;
    SetLedState(LedWaiting);
    CurrentState = StateWaitingBoard;
    AddDebugLine(Text("Ожидание подключения платы ..."));
    LogInfo(LogLink, "waiting for the board's announcement");
    const uint32_t waitStart = TickCount();
    // The probe happens at most once per wait and only after a reopen.
    bool probe = std::exchange(ProbeForBoard, false);
    while (!TerminateRequest) {
        bool boardReady = false;
        const bool open = ReadWaitingBytes([&](uint8_t byte) {
            LastRxTick = TickCount();
            if (byte == static_cast<uint8_t>(Esc)) {
                // As in HandOverLine, a NUL ends the line.
                const std::string line = LineBuffer.substr(0, LineBuffer.find('\0'));
                if (line.find("$VEL") != std::string::npos) {
                    boardReady = Handshake(line);
                    // On success the bytes after the handshake are left for RunBoard; returning
                    // false stops reading them here.
                    if (boardReady || TerminateRequest) {
                        ClearLine();
                        return false;
                    }
                }
                // A failed handshake hands over its answer in place of the announcement.
                HandOverLine(false);
                return true;
            }
            LineBuffer.push_back(static_cast<char>(byte));
            // Before the handshake LF ends a line too: the board's start-up text.
            if (LineBuffer.size() >= LineCapacity || byte == '\n')
                HandOverLine(false);
            return true;
        });
        if (!open)
            return Phase::Open;
        if (boardReady)
            return Phase::BoardReady;
        int32_t waitMs = -1;
        if (probe) {
            const uint32_t waited = TicksSince(waitStart, TickCount());
            // Probes only when no partial line is pending, so the question does not cross a line
            // being received.
            if (waited >= ResumeProbeAfterMs && LineBuffer.empty()) {
                probe = false;
                if (BoardStillInTestMode())
                    return Phase::BoardReady;
                // After a failed probe the wait goes on for an announcement, with probing off.
                continue;
            }
            // Wakes in time to probe, or after IdleLineFlushMs while a partial line is holding the
            // probe back.
            waitMs = static_cast<int32_t>(
                waited >= ResumeProbeAfterMs ? IdleLineFlushMs : ResumeProbeAfterMs - waited);
        }
        if (!LineBuffer.empty()) {
            const uint32_t quiet = TicksSince(LastRxTick, TickCount());
            if (quiet >= IdleLineFlushMs)
                HandOverLine(false);
            else
                waitMs = std::min<int32_t>(waitMs < 0 ? INT32_MAX : waitMs,
                                           static_cast<int32_t>(IdleLineFlushMs - quiet));
        }
        if (!TerminateRequest)
            Link->Wait(true, waitMs);
    }
    return Phase::Stop;
}

bool TBrnThread::BoardStillInTestMode() {
    AddDebugLine(std::string("<") + ResumeProbe);
    std::string answer;
    if (!Link->Exchange(ResumeProbe, answer, true))
        return false;
    AddDebugLine(">" + answer);
    // An announcement that crossed the question is answered as ever.
    if (answer.find("$VEL") != std::string::npos)
        return Handshake(answer);
    // A prefix test: only an answer that begins with "$VE=" shows the board is in test mode.
    if (answer.rfind("$VE=", 0) != 0)
        return false;
    // The start-up queries follow at once and read the version again.
    CurrentState = StateReady;
    return true;
}

bool TBrnThread::Handshake(const std::string& announcement) {
    AddDebugLine(">" + announcement);
    AddDebugLine("<@OK");
    // A terminate request during the pause fails the handshake without sending "@OK".
    if (!Pause(HandshakePauseMs))
        return false;
    std::string answer;
    const bool answered = Link->Exchange("@OK", answer, true);
    if (answered)
        AddDebugLine(">" + answer);
    LogDebug(LogLink, "handshake: " + Cp1251ToUtf8(announcement) + ", answer " +
                          (answered ? Cp1251ToUtf8(answer) : "none"));
    // Only the exact answer "$TEST" completes the handshake.
    if (answered && answer == "$TEST") {
        CurrentState = StateReady;
        return true;
    }
    // Whatever came back (empty when nothing did) becomes the pending line, which the caller hands
    // over in place of the announcement.
    LineBuffer = answer.substr(0, LineCapacity);
    return false;
}

TBrnThread::Phase TBrnThread::RunBoard() {
    SetLedState(LedReady);
    LogInfo(LogLink, "board ready: in test mode");
    Synchronise([](LinkWindow& w) { w.SyncReset(); });
    IsReady = true;
    Rehandshake = false;
    for (const char* key : StartUpKeys)
        Tasks.AddExchange(std::string("@") + key + "?", true, AskerStartUp);
    ClearLine();
    for (;;) {
        if (TerminateRequest)
            return Phase::Stop;
        // Set while the board runs, it sends the link back to wait for a fresh announcement
        // without reopening the port.
        if (Rehandshake) {
            // Before the request is cleared, so that the window never sees it done with
            // the failures that asked for it.
            Failures = 0;
            Rehandshake = false;
            return Phase::WaitBoard;
        }
        CurrentState = StateReady;
        RunTasks();
        // Short-circuits: nothing more is read once a stop is requested.
        const bool open = TerminateRequest || ReadWaitingBytes([&](uint8_t byte) {
                              if (byte == static_cast<uint8_t>(Esc)) {
                                  HandOverLine(true);
                                  return true;
                              }
                              LineBuffer.push_back(static_cast<char>(byte));
                              if (LineBuffer.size() >= LineCapacity)
                                  HandOverLine(false);
                              return true;
                          });
        // A lost link reopens the port, as does a port that is closed.
        if (!open || Link->LinkLost)
            return Phase::Open;
        // Sleeps only when nothing is queued and no phase change is pending.
        if (!TerminateRequest && !Rehandshake && Tasks.Empty())
            Link->Wait(true, -1);
    }
}

void TBrnThread::RunTasks() {
    TASK task;
    // Pop comes first, so a task taken while a terminate request is set is dropped unrun.
    while (Tasks.Pop(task) && !TerminateRequest) {
        CurrentTask = std::move(task);
        if (CurrentTask.Kind == TaskExchange) {
            CurrentState = StateExchange;
            ExchangeTask();
        } else if (CurrentTask.Kind == TaskGsmCheck) {
            CurrentState = StateGsmCheck;
            GsmModemCheck check(*this);
            check.RunGsmCheck();
            GsmAbort = false; // an abort that came as the check ended is spent with it
        }
        CurrentState = StateReady;
        // A partial line collected around a task is discarded, not handed over.
        ClearLine();
    }
}

void TBrnThread::ExchangeTask() {
    TaskOk = false;
    // A bulk exchange's debug lines go over with its answer in one hand-over: the next
    // request leaves sooner.
    const bool bulk = CurrentTask.Bulk;
    std::vector<std::string> lines;
    const auto debug = [&](std::string line) {
        if (!bulk)
            AddDebugLine(line);
        else if (DebugLinesWanted)
            lines.push_back(std::move(line));
    };
    debug("<" + CurrentTask.Cmd.Request);
    // The answer is written into CurrentTask, which the posted job receives as a copy.
    if (Link->Exchange(CurrentTask.Cmd.Request, CurrentTask.Cmd.Answer, true)) {
        TaskOk = true;
        debug(">" + CurrentTask.Cmd.Answer);
        Failures = 0;
    } else {
        // Counts consecutive unanswered exchanges; any answer resets it.
        ++Failures;
        LogDebug(LogLink, "no answer to " + Cp1251ToUtf8(CurrentTask.Cmd.Request) + " (result " +
                              std::to_string(Link->ResultCode) + ")");
    }
    Synchronise(
        [ok = TaskOk, task = CurrentTask, lines = std::move(lines)](LinkWindow& w) {
            for (const std::string& line : lines)
                w.SyncDebugLine(line);
            w.SyncAnswer(ok, task);
        },
        !bulk);
}

bool TBrnThread::WaitMs(uint32_t ms) {
    // The GSM check's waits also end early when GsmAbort is set.
    return Pause(ms, [this] { return static_cast<bool>(GsmAbort); });
}

bool TBrnThread::BoardExchange(const std::string& request, std::string& answer) {
    // No request goes out once a stop is requested.
    if (TerminateRequest)
        return false;
    AddDebugLine("<" + request);
    if (!Link->Exchange(request, answer, true))
        return false;
    AddDebugLine(">" + answer);
    return true;
}

TBrnThread::Phase TBrnThread::StopLink() {
    // Control lines are dropped before the link closes.
    Link->SetControlLines(false);
    Link->Close();
    LogInfo(LogLink, "stopped");
    CurrentState = StateStopped;
    return Phase::End;
}

} // namespace velt
