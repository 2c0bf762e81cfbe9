#pragma once

#include <cstdint>
#include <string>

namespace velt {

// What the GSM modem check needs from the board worker.
class GsmCheckHost {
public:
    virtual ~GsmCheckHost() = default;
    // One exchange with flush, traced in the debug list; false when terminated.
    virtual bool BoardExchange(const std::string& request, std::string& answer) = 0;
    // Waits `ms`; false when terminated or aborted before they have passed.
    virtual bool WaitMs(uint32_t ms) = 0;
    virtual bool Terminated() = 0;
    virtual bool AbortRequested() = 0;
    virtual void ClearAbortRequest() = 0;
    virtual void GsmProgress(const std::string& text) = 0;
    virtual void GsmResult(bool taskOk, int32_t level) = 0;
};

// The script that powers the board's GSM modem up, checks the SIM card, waits for the
// network registration, reads the signal quality and powers the modem down. Texts
// handed to the host are Windows-1251 bytes.
class GsmModemCheck {
public:
    explicit GsmModemCheck(GsmCheckHost& host) : Host(host) {}

    // Reports a result through the host unless terminated or aborted on the way.
    void RunGsmCheck();

    int32_t GsmLevel = -1;
    std::string GsmAnswer;
    uint32_t GsmTick = 0;
    bool TaskOk = false;

    static constexpr uint32_t PowerUpWaitMs = 4000;
    static constexpr uint32_t RegistrationWaitMs = 200000;

private:
    bool BoardExchange(const std::string& request);
    bool PollModemReady(bool& ready);
    bool WaitModemAnswer(uint32_t waitMs);
    void ShowModemAnswer();
    bool ModemCommand(const std::string& command, uint32_t waitMs);
    bool Stopped() { return Host.Terminated() || Host.AbortRequested(); }
    bool Contains(const char* text) const { return GsmAnswer.find(text) != std::string::npos; }
    void Progress(const std::string& utf8Text);
    void FailureEnd();

    GsmCheckHost& Host;
};

} // namespace velt
