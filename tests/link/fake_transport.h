#pragma once

#include "transport/link_transport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace velt::test {

// An in-memory wire to a scripted board, in the time of the clock seam: a wait that
// nothing can end before its time-out moves the clock on to it at once (with the
// auto-advancing ManualClock), a wait without time-out blocks until the test acts.
// The test side may be used from any thread.
class FakeTransport : public LinkTransport {
public:
    // Answers one request (without its ESC) with the bytes the board sends back.
    using Script = std::function<std::string(const std::string& request)>;

    explicit FakeTransport(bool tcp = false, std::string name = "/dev/ttyFAKE");

    // The test's side.
    void SetScript(Script script, bool echo = true);
    void Feed(const std::string& bytes);
    // Open fails with `error` (an errno) until the clock reaches `tick`.
    void FailOpenUntil(uint32_t tick, int error);
    // The link goes away (a pulled adapter, a closed connection) until it is reopened.
    void Drop();
    void FailWrites(bool on);
    // A stalled wire: waits with a time-out block like those without, so that time
    // stands still until the test feeds, wakes or releases.
    void Stall(bool on);
    std::vector<std::string> Requests();
    int Opens();
    // The worker is blocked in a wait that only the test can end, with nothing to read.
    bool Blocked();

    // LinkTransport
    bool IsTcp() const override { return Tcp; }
    std::string Name() const override { return DeviceName; }
    bool Open() override;
    void Close() override;
    bool IsOpen() override;
    bool Available(uint32_t& count) override;
    uint32_t Read(uint8_t* buffer, uint32_t max) override;
    bool Write(const uint8_t* bytes, uint32_t count) override;
    bool Purge() override;
    void SetControlLines(bool) override {}
    std::string ErrorText() const override;
    bool DeviceMissing() const override;
    WaitResult Wait(bool forLink, int32_t timeoutMs, WakeUp& wake) override;

private:
    bool Readable();

    const bool Tcp;
    const std::string DeviceName;
    mutable std::mutex Mutex;
    WakeUp Kick; // the test changed something: a blocked wait looks again
    Script Reply;
    bool Echo = true;
    std::deque<uint8_t> Rx;
    std::string Pending;
    std::vector<std::string> Received;
    uint32_t OpenFailTick = 0;
    int OpenError = 0;
    int LastError = 0;
    int OpenCount = 0;
    bool Opened = false;
    bool Dropped = false;
    bool WritesFail = false;
    bool Stalled = false;
    bool InBlockedWait = false;
};

} // namespace velt::test
