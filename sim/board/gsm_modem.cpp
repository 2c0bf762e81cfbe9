/*
 * Emulates a modem that the board reaches through pass-through commands. Input gathers bytes until
 * a CR and hands each line to RunCommand. RunCommand answers AT commands by queueing messages in a
 * bounded deque, which TakeAnswer drains oldest first. Registration comes from the time since a
 * powered modem with a SIM began searching, compared with RegDelayMs. With reports on (mode 2),
 * Advance queues a +CREG line when the state changes or every five seconds while searching, and
 * NextEventMs tells the caller when to call it next.
 */
#include "board/gsm_modem.h"

#include <algorithm>
#include <cctype>

namespace velt {

namespace {

// When full, Queue drops the oldest message so the newest always fits.
constexpr size_t MaxAnswers = 16;        // the board's buffer; the oldest message goes first
constexpr size_t MaxCommandLength = 128; // a longer command is line noise
constexpr uint64_t SearchReportEveryMs = 5000;
constexpr const char* Identification = "SIMGT20 R2.05";

std::string Line(std::string_view text) {
    return "\r\n" + std::string(text) + "\r\n";
}
const std::string Ok = Line("OK");
const std::string Error = Line("ERROR");

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

} // namespace

void GsmModem::PowerOn(uint64_t nowMs) {
    // A second power-on keeps the modem's state; only a power-off followed by a power-on resets
    // echo, report mode and the search.
    if (IsPowered)
        return;
    IsPowered = true;
    Echo = true;
    ReportMode = 0;
    LastReported = Registration::NotSearching;
    Pending.clear();
    Answers.clear();
    SearchSinceMs.reset();
    if (HasSim)
        SearchSinceMs = nowMs;
}

void GsmModem::PowerOff() {
    IsPowered = false;
    Pending.clear();
    Answers.clear();
    SearchSinceMs.reset();
}

void GsmModem::SetSimInserted(bool inserted, uint64_t nowMs) {
    if (inserted == HasSim)
        return;
    HasSim = inserted;
    if (!IsPowered)
        return;
    // Reinserting a SIM restarts the registration delay from now, and removing it stops the
    // search. Advance then reports the change at once when reports are on.
    if (inserted)
        SearchSinceMs = nowMs;
    else
        SearchSinceMs.reset();
    Advance(nowMs);
}

bool GsmModem::Input(std::string_view bytes, uint64_t nowMs) {
    if (!IsPowered)
        return false;
    for (char c : bytes) {
        if (c == '\r') {
            std::string command;
            command.swap(Pending);
            RunCommand(command, nowMs);
        } else if (c != '\n' && Pending.size() < MaxCommandLength) {
            Pending += c;
        }
    }
    return true;
}

GsmModem::Registration GsmModem::RegistrationAt(uint64_t nowMs) const {
    if (!SearchSinceMs)
        return Registration::NotSearching;
    // For example, with a 3000 ms delay and a search from 10000 ms, the state is Searching at
    // 12999 and Registered at 13000.
    return nowMs - *SearchSinceMs >= RegDelayMs ? Registration::Registered
                                                : Registration::Searching;
}

void GsmModem::Report(Registration state, uint64_t nowMs) {
    switch (state) {
    case Registration::Registered:
        Queue(Line("+CREG: 2,1,\"1A2B\",\"3C4D\""));
        break;
    case Registration::Searching:
        Queue(Line("+CREG: 2,2"));
        break;
    case Registration::NotSearching:
        Queue(Line("+CREG: 2,0"));
        break;
    }
    LastReported = state;
    LastReportMs = nowMs;
}

void GsmModem::Advance(uint64_t nowMs) {
    if (!IsPowered || ReportMode != 2)
        return;
    Registration now = RegistrationAt(nowMs);
    if (now != LastReported ||
        (now == Registration::Searching && nowMs - LastReportMs >= SearchReportEveryMs))
        Report(now, nowMs);
}

std::optional<uint64_t> GsmModem::NextEventMs() const {
    if (!IsPowered || ReportMode != 2 || !SearchSinceMs)
        return std::nullopt;
    uint64_t registered = *SearchSinceMs + RegDelayMs;
    // Once Registered has been reported, nothing more comes due until the state changes through
    // power or the SIM.
    if (LastReported == Registration::Registered)
        return std::nullopt;
    // For a search from 10000 ms with a 12000 ms delay, last reported at 10000, the next event is
    // min(22000, 15000) = 15000.
    return std::min(registered, LastReportMs + SearchReportEveryMs);
}

std::string GsmModem::TakeAnswer() {
    if (Answers.empty())
        return {};
    std::string answer = std::move(Answers.front());
    Answers.pop_front();
    return answer;
}

void GsmModem::Queue(std::string message) {
    if (Answers.size() == MaxAnswers)
        Answers.pop_front();
    Answers.push_back(std::move(message));
}

void GsmModem::RunCommand(const std::string& command, uint64_t nowMs) {
    // The echo is built before E0/E1 is applied, so "ATE0" is itself still echoed, and it keeps
    // the command's original case.
    std::string echo = Echo ? command + "\r" : std::string();
    std::string text = Upper(command);
    if (text.rfind("AT", 0) != 0) {
        // Modems ignore lines that are not commands, apart from echoing them.
        if (!echo.empty())
            Queue(echo);
        return;
    }
    std::string_view rest = std::string_view(text).substr(2);
    std::string answer;
    // E0/E1 may prefix another command: "ATE0I" turns echo off and then answers the
    // identification.
    if (rest.rfind("E0", 0) == 0 || rest.rfind("E1", 0) == 0) {
        Echo = rest[1] == '1';
        rest.remove_prefix(2);
    }
    if (rest.empty())
        answer = Ok;
    else if (rest == "I" || rest == "I0")
        answer = Line(Identification) + Ok;
    else if (rest[0] == '+')
        answer = RunExtended(rest, nowMs);
    else
        answer = Error;
    // The OK is queued before the report, so the +CREG line follows the command's answer.
    Queue(echo + answer);
    // Switching reports on makes the modem tell where it stands at once.
    if (rest.rfind("+CREG=2", 0) == 0)
        Report(RegistrationAt(nowMs), nowMs);
}

std::string GsmModem::RunExtended(std::string_view command, uint64_t nowMs) {
    if (command == "+CPIN?")
        return HasSim ? Line("+CPIN: READY") + Ok : Line("+CME ERROR: SIM NOT INSERTED");
    if (command == "+CSQ")
        return Line("+CSQ: " + std::to_string(Csq) + ",99") + Ok;
    if (command == "+CREG?")
        return Line("+CREG: " + std::to_string(ReportMode) + "," +
                    std::to_string(static_cast<int>(RegistrationAt(nowMs)))) +
               Ok;
    if (command.size() == 7 && command.rfind("+CREG=", 0) == 0 && command[6] >= '0' &&
        command[6] <= '2') {
        ReportMode = command[6] - '0';
        return Ok;
    }
    return Error;
}

} // namespace velt
