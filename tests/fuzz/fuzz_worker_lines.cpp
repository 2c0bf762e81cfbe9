// The board worker reading what a board sends: the worker thread on one end of a pty, this
// harness as the board on the other, both in lockstep virtual time (the worker's clock
// moves only while it sleeps, and only when the harness lets it). The first input byte
// asks for a GSM check and a status query once the board is ready; the rest is split at
// 0x01 into pieces: the first is sent once the link is open, each further one when the
// next request arrives. Whatever the worker hands to the window must be as the window
// expects it, and the worker must keep going to sleep (never hang) and stop when told.
#include "link/board_protocol.h"
#include "link/brn_thread.h"
#include "platform/clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pty.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velt;

namespace {

class LockstepClock : public Clock {
public:
    uint32_t TickCount() override {
        std::lock_guard lock(Mutex);
        return static_cast<uint32_t>(Elapsed);
    }
    void Sleep(uint32_t ms) override {
        std::unique_lock lock(Mutex);
        if (FreeRun) {
            Elapsed += ms;
            return;
        }
        Requested = ms;
        Asleep = true;
        Changed.notify_all();
        Changed.wait(lock, [&] { return !Asleep || FreeRun; });
    }
    LocalDateTime Now() override { return {}; }

    // Waits until the worker sleeps; false when it has not within a few real seconds.
    bool WaitAsleep() {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, std::chrono::seconds(5), [&] { return Asleep; });
    }
    // Ends the worker's sleep with the time it asked for.
    void Wake() {
        {
            std::lock_guard lock(Mutex);
            Elapsed += Requested;
            Asleep = false;
        }
        Changed.notify_all();
    }
    void SetFreeRun(bool on) {
        {
            std::lock_guard lock(Mutex);
            FreeRun = on;
            Asleep = false;
        }
        Changed.notify_all();
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    uint64_t Elapsed = 0;
    uint32_t Requested = 0;
    bool Asleep = false;
    bool FreeRun = true;
};

LockstepClock* Lockstep = nullptr;

class CheckingWindow : public LinkWindow {
public:
    void SyncStatusText(const std::string&) override {}
    void SyncDebugLine(const std::string&) override {}
    void SyncAnswer(bool taskOk, const TASK& task) override {
        const std::string& answer = task.Cmd.Answer;
        if (answer.find(Esc) != std::string::npos ||
            (taskOk && (answer.empty() || answer.front() == '@')))
            std::abort();
    }
    void SyncBoardLine(bool, const std::string& line) override {
        if (line.size() > TBrnThread::LineCapacity || line.find(Esc) != std::string::npos ||
            line.find('\0') != std::string::npos)
            std::abort();
    }
    void SyncLedState(int32_t) override {}
    void SyncReset() override {}
    void SyncGsmProgress(const std::string&) override {}
    void SyncGsmResult(bool, int32_t) override {}
};

// The pty's pair of ends: the worker opens the slave by name, the harness keeps the
// master and its own slave descriptor, so that the worker never sees a hang-up.
struct Pty {
    int Master = -1;
    int Slave = -1;
    std::string SlaveName;

    Pty() {
        char name[128] = {};
        if (::openpty(&Master, &Slave, name, nullptr, nullptr) != 0)
            std::abort();
        SlaveName = name;
        ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        ::close(Master);
        ::close(Slave);
    }

    int Waiting() const {
        int count = 0;
        ::ioctl(Slave, FIONREAD, &count);
        return count;
    }

    // Sends as much of `bytes` as the pty takes and waits until the worker could read it.
    void Send(std::string_view bytes) {
        int expected = Waiting();
        ssize_t sent = 0;
        while (!bytes.empty() && (sent = ::write(Master, bytes.data(), bytes.size())) > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            expected += static_cast<int>(sent);
        }
        for (int i = 0; i < 1000 && Waiting() < expected; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    // Reads what the worker sent; returns how many requests (ESC-terminated) it held.
    int TakeRequests() {
        char buffer[512];
        int requests = 0;
        ssize_t got = 0;
        while ((got = ::read(Master, buffer, sizeof buffer)) > 0) {
            for (ssize_t i = 0; i < got; ++i)
                requests += buffer[i] == Esc;
        }
        return requests;
    }
};

std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t cut = text.find('\x01');
        pieces.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos)
            return pieces;
        text.remove_prefix(cut + 1);
    }
}

// Sleeps the worker may take with nothing to read before the run ends: enough for the
// queued start-up queries to time out. A run never takes more than MaxWakes sleeps.
constexpr int SettleWakes = 600;
constexpr int MaxWakes = 20000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static LockstepClock clock;
    Lockstep = &clock;
    InstallClock(&clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 8192)
        return 0;
    const uint8_t choice = data[0];
    const std::vector<std::string_view> pieces =
        Pieces({reinterpret_cast<const char*>(data) + 1, size - 1});

    Pty pty;
    CheckingWindow window;
    Lockstep->SetFreeRun(false);
    TBrnThread worker(
        window, [](std::function<void()> job) { job(); }, 0, "", 50, pty.SlaveName);
    worker.Start();

    size_t next = 0;
    bool asked = false;
    int idle = 0;
    for (int wake = 0; wake < MaxWakes && idle < SettleWakes; ++wake) {
        // A worker that does not come back to sleep hangs (or could not open the pty).
        if (!Lockstep->WaitAsleep())
            std::abort();
        const int requests = pty.TakeRequests();
        const bool open = worker.State >= StateWaitingBoard;
        if (open && next == 0) {
            pty.Send(pieces[next++]);
        } else {
            for (int i = 0; i < requests && next < pieces.size(); ++i)
                pty.Send(pieces[next++]);
        }
        if (worker.Ready && !asked) {
            asked = true;
            if (choice & 1)
                worker.AddGsmCheck();
            if (choice & 2)
                worker.AddExchange("@ST?");
        }
        idle = requests == 0 && pty.Waiting() == 0 ? idle + 1 : 0;
        Lockstep->Wake();
    }
    worker.Terminate();
    Lockstep->SetFreeRun(true);
    worker.WaitFor();
    return 0;
}
