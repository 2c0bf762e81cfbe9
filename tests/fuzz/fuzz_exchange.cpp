// COMTCP::Exchange against a board that sends whatever the input holds, through an
// in-memory serial port in virtual time. The first byte picks the request, the time-out,
// the flush and how long each byte takes; in the rest, 0xFF n is a pause of 4n ms.
// Every exchange must end in bounded time with a result that matches its answer.
#include "link/board_protocol.h"
#include "link/comtcp.h"
#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace velt;

namespace {

ManualClock* Virtual = nullptr;

class MemoryPort : public COM {
public:
    MemoryPort(std::string_view stream, uint32_t msPerByte)
        : Stream(stream), MsPerByte(msPerByte) {}

    bool IsOpen() const override { return true; }
    bool Open() override { return true; }
    bool Close() override { return true; }
    bool Purge(bool, bool) override { return true; }
    bool Write(const uint8_t* bytes, uint32_t count) override {
        Sent.assign(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    int32_t InQueue() override {
        if (TicksSince(PauseStart, TickCount()) < PauseMs)
            return 0;
        PauseMs = 0;
        if (Stream.size() >= 2 && static_cast<uint8_t>(Stream[0]) == 0xFF) {
            PauseStart = TickCount();
            PauseMs = 4u * static_cast<uint8_t>(Stream[1]);
            Stream.remove_prefix(2);
            return InQueue();
        }
        return static_cast<int32_t>(Stream.size());
    }
    bool ReadByte(uint8_t& byte) override {
        if (Stream.empty())
            return false;
        byte = static_cast<uint8_t>(Stream.front());
        Stream.remove_prefix(1);
        Virtual->Advance(MsPerByte);
        return true;
    }

    std::string_view Stream;
    std::string Sent;

private:
    uint32_t MsPerByte;
    uint32_t PauseStart = 0;
    uint32_t PauseMs = 0;
};

constexpr std::array<const char*, 4> Requests = {"@VE?", "", "@DR12?", "@OK\x1b"};
// Mostly short ones: a silent wait costs a virtual millisecond per poll.
constexpr std::array<int32_t, 8> Timeouts = {20, 50, 50, 100, 100, 200, 500, 9000};

void CheckResult(bool ok, const std::string& answer, const COMTCP& link) {
    if (answer.find(Esc) != std::string::npos)
        std::abort();
    if (ok) {
        if (link.ResultCode != COMTCP::ResultAnswer || answer.empty() || answer.front() == '@')
            std::abort();
    } else if (link.ResultCode !=
               (answer.empty() ? COMTCP::ResultNoAnswer : COMTCP::ResultPartial)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static ManualClock clock;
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
    auto port = std::make_unique<MemoryPort>(
        std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), (choice >> 6) % 3);
    MemoryPort& board = *port;

    COMTCP link("/dev/null");
    link.Port = std::move(port);
    link.TimeoutMs = Timeouts[(choice >> 3) % 8];
    const uint32_t timeout = std::clamp<uint32_t>(link.TimeoutMs, 50, 5000);

    // Each exchange takes at least one byte or a silence, so the stream runs out.
    for (size_t round = 0; round <= size && !board.Stream.empty(); ++round) {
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
    return 0;
}
