// The board worker reading what a board sends: the worker thread over the fake wire, this
// harness as the board, in virtual time (a wait that nothing can end moves the clock on).
// The first input byte asks for a GSM check and a status query once the board is ready;
// the rest is split at 0x01 into pieces: the first is sent once the link is open, each
// further one as the answer to the next request. Whatever the worker hands to the window
// must be as the window expects it, and the worker must come to rest (never hang) and
// stop when told.
#include "fake_transport.h"
#include "link/board_protocol.h"
#include "link/brn_thread.h"
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace velt;

namespace {

// Virtual time shared by the worker and the harness: a sleep only moves the tick on.
class VirtualClock : public Clock {
public:
    uint32_t TickCount() override { return Tick; }
    uint64_t MicroTicks() override { return static_cast<uint64_t>(Tick.load()) * 1000; }
    void Sleep(uint32_t ms) override { Tick += ms; }
    LocalDateTime Now() override { return {}; }

private:
    std::atomic<uint32_t> Tick{0};
};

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

std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> pieces;
    for (;;) {
        const size_t cut = text.find('\x01');
        pieces.emplace_back(text.substr(0, cut));
        if (cut == std::string_view::npos)
            return pieces;
        text.remove_prefix(cut + 1);
    }
}

// Waits (real time) until `done` holds; a worker that does not come to rest within a
// few seconds hangs.
void Expect(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            std::abort();
        std::this_thread::yield();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static VirtualClock clock;
    InstallClock(&clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 8192)
        return 0;
    const uint8_t choice = data[0];
    const std::vector<std::string> pieces =
        Pieces({reinterpret_cast<const char*>(data) + 1, size - 1});

    CheckingWindow window;
    auto transport = std::make_unique<test::FakeTransport>();
    test::FakeTransport& wire = *transport;
    TBrnThread worker(
        window, [](std::function<void()> job) { job(); }, std::move(transport), 50);
    // Runs on the worker thread, inside its exchanges.
    size_t next = 1;
    bool asked = false;
    wire.SetScript(
        [&](const std::string&) {
            if (worker.Ready() && !asked) {
                asked = true;
                if (choice & 1)
                    worker.AddGsmCheck();
                if (choice & 2)
                    worker.AddExchange("@ST?");
            }
            return next < pieces.size() ? pieces[next++] : std::string();
        },
        false);
    worker.Start();
    Expect([&] { return worker.State() >= StateWaitingBoard && wire.Blocked(); });
    wire.Feed(pieces[0]);
    Expect([&] { return wire.Blocked(); });
    worker.Terminate();
    worker.WaitFor();
    return 0;
}
