#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace velt {

// The board's GSM modem as seen through "@MP=", "@MC=" and "@MA?": AT commands in, answers
// out. Each answer (or unsolicited report) is one message that the board keeps until it is
// fetched; the board's status shows when one is waiting.
class GsmModem {
public:
    GsmModem(uint32_t regDelayMs, int csq) : RegDelayMs(regDelayMs), Csq(csq) {}

    void PowerOn(uint64_t nowMs);
    void PowerOff();
    bool Powered() const { return IsPowered; }

    // The SIM card holder's state; the modem searches the network only with a card in.
    void SetSimInserted(bool inserted, uint64_t nowMs);
    bool SimInserted() const { return HasSim; }

    // Bytes passed through by the board; a CR completes a command. False when powered off.
    bool Input(std::string_view bytes, uint64_t nowMs);
    // Sends the registration reports that have come due.
    void Advance(uint64_t nowMs);
    // The next moment at which Advance has something to do, if any.
    std::optional<uint64_t> NextEventMs() const;

    bool AnswerReady() const { return !Answers.empty(); }
    // The oldest waiting message, CR LF included; empty when none.
    std::string TakeAnswer();

private:
    enum class Registration { NotSearching = 0, Registered = 1, Searching = 2 };

    void RunCommand(const std::string& command, uint64_t nowMs);
    std::string RunExtended(std::string_view command, uint64_t nowMs);
    Registration RegistrationAt(uint64_t nowMs) const;
    void Report(Registration state, uint64_t nowMs);
    void Queue(std::string message);

    uint32_t RegDelayMs;
    int Csq;
    bool IsPowered = false;
    bool HasSim = true;
    bool Echo = true;
    std::optional<uint64_t> SearchSinceMs; // powered with a SIM since then
    int ReportMode = 0;                    // AT+CREG=n
    Registration LastReported = Registration::NotSearching;
    uint64_t LastReportMs = 0;
    std::string Pending; // command bytes before their CR
    std::deque<std::string> Answers;
};

} // namespace velt
