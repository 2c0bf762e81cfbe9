// COMTCP::Exchange against a board that sends whatever the input holds, in virtual time,
// through an in-memory serial port or a TCP link on a socket pair. The first byte picks
// the request, the time-out, the flush and the transport with how long each byte takes;
// in the rest, 0xFF n is a pause of 4n ms on the serial port. Every exchange must end in
// bounded time with a result that matches its answer.
#include "link/board_protocol.h"
#include "link/comtcp.h"
#include "platform/clock.h"
#include "transport/tcp_transport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

using namespace velt;

namespace {

// Virtual time for one thread: a sleep only moves the tick on. ManualClock also yields at
// every sleep for the sake of other threads, which made each silent millisecond of an
// input cost real time on a busy machine.
class VirtualClock : public Clock {
public:
    uint32_t TickCount() override { return Tick; }
    uint64_t MicroTicks() override { return uint64_t{Tick} * 1000; }
    void Sleep(uint32_t ms) override { Tick += ms; }
    LocalDateTime Now() override { return {}; }
    void Advance(uint32_t ms) { Tick += ms; }

private:
    uint32_t Tick = 0;
};

VirtualClock* Virtual = nullptr;

// The board's end of a serial wire in memory: each byte read costs its time on the wire,
// and the stream's pauses hold the bytes back.
class MemoryPort : public LinkTransport {
public:
    MemoryPort(std::string_view stream, uint32_t msPerByte)
        : Stream(stream), MsPerByte(msPerByte) {}

    bool IsTcp() const override { return false; }
    std::string Name() const override { return "memory"; }
    bool Open() override { return true; }
    void Close() override {}
    bool IsOpen() override { return true; }
    bool Available(uint32_t& count) override {
        count = PausedFor() > 0 ? 0 : static_cast<uint32_t>(Stream.size());
        return true;
    }
    uint32_t Read(uint8_t* buffer, uint32_t max) override {
        if (Stream.empty() || max == 0)
            return 0;
        buffer[0] = static_cast<uint8_t>(Stream.front());
        Stream.remove_prefix(1);
        Virtual->Advance(MsPerByte);
        return 1;
    }
    bool Write(const uint8_t* bytes, uint32_t count) override {
        Sent.assign(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    bool Purge() override { return true; }
    void SetControlLines(bool) override {}
    std::string ErrorText() const override { return {}; }
    WaitResult Wait(bool forLink, int32_t timeoutMs, WakeUp&) override {
        const uint32_t paused = PausedFor();
        if (forLink && paused == 0 && !Stream.empty())
            return WaitResult::Ready;
        // Nothing comes before the pause ends, or ever once the stream is spent.
        const uint32_t limit = timeoutMs < 0 ? UINT32_MAX : static_cast<uint32_t>(timeoutMs);
        const uint32_t until = forLink && paused > 0 ? std::min(paused, limit) : limit;
        Virtual->Advance(until);
        return until < limit ? WaitResult::Ready : WaitResult::TimedOut;
    }

    std::string_view Stream;
    std::string Sent;

private:
    // How long the pause at the stream's head still holds the bytes back; a pause that
    // comes up starts now.
    uint32_t PausedFor() {
        const uint32_t spent = TicksSince(PauseStart, TickCount());
        if (spent < PauseMs)
            return PauseMs - spent;
        PauseMs = 0;
        if (Stream.size() >= 2 && static_cast<uint8_t>(Stream[0]) == 0xFF) {
            PauseStart = TickCount();
            PauseMs = 4u * static_cast<uint8_t>(Stream[1]);
            Stream.remove_prefix(2);
            return PausedFor();
        }
        return 0;
    }

    uint32_t MsPerByte;
    uint32_t PauseStart = 0;
    uint32_t PauseMs = 0;
};

constexpr std::array<const char*, 4> Requests = {"@VE?", "", "@DR12?", "@OK\x1b"};
constexpr std::array<int32_t, 8> Timeouts = {20, 50, 50, 100, 100, 200, 500, 9000};

void CheckResult(bool ok, const std::string& answer, const COMTCP& link) {
    if (answer.find(Esc) != std::string::npos)
        std::abort();
    if (ok) {
        if (link.ResultCode != COMTCP::ResultAnswer || answer.empty() || answer.front() == '@')
            std::abort();
    } else if (link.ResultCode == COMTCP::ResultSendFailed) {
        if (!answer.empty())
            std::abort();
    } else if (link.ResultCode !=
               (answer.empty() ? COMTCP::ResultNoAnswer : COMTCP::ResultPartial)) {
        std::abort();
    }
}

void RunSerial(std::string_view stream, const std::string& request, bool flush, int32_t timeoutMs,
               uint32_t msPerByte) {
    auto port = std::make_unique<MemoryPort>(stream, msPerByte);
    MemoryPort& board = *port;
    COMTCP link(std::move(port));
    link.TimeoutMs = timeoutMs;
    const uint32_t timeout = std::clamp<uint32_t>(link.TimeoutMs, 50, 5000);

    // Each exchange takes at least one byte or a silence, so the stream runs out.
    for (size_t round = 0; round <= stream.size() && !board.Stream.empty(); ++round) {
        std::string answer;
        const uint32_t start = TickCount();
        const bool ok = link.Exchange(request, answer, flush);
        CheckResult(ok, answer, link);
        if (!request.empty() && (board.Sent.empty() || board.Sent.back() != Esc ||
                                 board.Sent.find(Esc) != board.Sent.size() - 1))
            std::abort();
        // The deadline, one more wait for a byte, and one byte's or pause's time after it.
        if (TicksSince(start, TickCount()) > 2 * timeout + 4 * 255 + 2)
            std::abort();
    }
}

// The board's end has sent everything and stopped sending, so reading ends with the link
// lost; it still reads the requests.
void RunTcp(std::string_view stream, const std::string& request, bool flush, int32_t timeoutMs) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        std::abort();
    for (std::string_view rest = stream; !rest.empty();) {
        const ssize_t sent = ::send(ends[1], rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        rest.remove_prefix(static_cast<size_t>(sent));
    }
    ::shutdown(ends[1], SHUT_WR);
    {
        COMTCP link("127.0.0.1", 0);
        TTCPClient& client = static_cast<TcpTransport&>(*link.Transport).Client;
        client.Socket = ends[0];
        client.Connected = true;
        link.TimeoutMs = timeoutMs;
        for (size_t round = 0; round <= stream.size() + 1 && !link.LinkLost; ++round) {
            std::string answer;
            CheckResult(link.Exchange(request, answer, flush), answer, link);
            // The board reads what it was sent, so that the link's sending never stalls.
            char sink[512];
            while (::recv(ends[1], sink, sizeof sink, 0) > 0) {
            }
        }
        if (!link.LinkLost)
            std::abort();
    }
    ::close(ends[1]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static VirtualClock clock;
    Virtual = &clock;
    InstallClock(&clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string request = Requests[choice % 4];
    const bool flush = (choice & 0x04) != 0;
    const int32_t timeoutMs = Timeouts[(choice >> 3) % 8];
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    const uint32_t transport = choice >> 6;
    if (transport == 3)
        RunTcp(stream, request, flush, timeoutMs);
    else
        RunSerial(stream, request, flush, timeoutMs, transport);
    return 0;
}
