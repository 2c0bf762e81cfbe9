/*
 * Runs the GSM modem check through the host's board exchanges: it powers the modem with @MP=1,
 * sends AT commands wrapped in @MC=, polls @ST? until the modem-answer flag is set and fetches the
 * answer with @MA?. It then checks the SIM, registration and signal level, powers the modem off
 * with @MP=0 and reports through GsmResult. GsmAnswer always holds the latest board answer, which
 * Contains inspects. When a stop is seen, it returns without reporting.
 */
#include "link/gsm_check.h"

#include "link/board_protocol.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "storage/int_of_text.h"

namespace velt {

void GsmModemCheck::Progress(const std::string& utf8Text) {
    Host.GsmProgress(Utf8ToCp1251(utf8Text));
}

// Each call overwrites GsmAnswer and TaskOk, so later checks see only the latest answer.
bool GsmModemCheck::BoardExchange(const std::string& request) {
    TaskOk = Host.BoardExchange(request, GsmAnswer);
    return TaskOk;
}

bool GsmModemCheck::PollModemReady(bool& ready) {
    ready = false;
    // False means the exchange failed or the answer lacked "$ST=", not that the modem is unready;
    // the flag is read from the text after those four characters.
    if (!BoardExchange("@ST?") || GsmAnswer.rfind("$ST=", 0) != 0)
        return false;
    ready = StatusFlag(std::string_view(GsmAnswer).substr(4), StatusModemAnswerReady);
    return true;
}

bool GsmModemCheck::WaitModemAnswer(uint32_t waitMs) {
    GsmTick = TickCount();
    GsmAnswer.clear();
    // Polls @ST? back to back, without a pause, until the flag is set or waitMs has passed since
    // GsmTick. Once the flag is set, it waits 10 ms and leaves the @MA? answer in GsmAnswer.
    while (TicksSince(GsmTick, TickCount()) < waitMs) {
        if (Stopped())
            return false;
        bool ready = false;
        if (!PollModemReady(ready))
            return false;
        if (ready)
            return Host.WaitMs(10) && BoardExchange("@MA?");
    }
    return false;
}

void GsmModemCheck::ShowModemAnswer() {
    if (GsmAnswer.rfind("$MA=", 0) == 0)
        GsmAnswer.erase(0, 4);
    std::string shown;
    // Makes line ends visible: "OK\r\n" is shown as OK\r\n with literal backslashes. The text is
    // passed on as received, without the UTF-8 conversion that Progress applies.
    for (const char c : GsmAnswer) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    Host.GsmProgress(shown);
}

bool GsmModemCheck::ModemCommand(const std::string& command, uint32_t waitMs) {
    if (Stopped())
        return false;
    // The board must acknowledge with exactly "$MC=1" before the modem's answer is awaited.
    if (!BoardExchange("@MC=" + command) || GsmAnswer != "$MC=1")
        return false;
    if (!WaitModemAnswer(waitMs))
        return false;
    ShowModemAnswer();
    return true;
}

void GsmModemCheck::FailureEnd() {
    if (Stopped())
        return;
    // Powers the modem off before reporting failure. TaskOk is set false afterwards because this
    // exchange overwrote it, and a stop seen at either point ends the check without any report.
    BoardExchange("@MP=0");
    if (Stopped())
        return;
    TaskOk = false;
    Host.GsmResult(false, GsmLevel);
}

void GsmModemCheck::RunGsmCheck() {
    // -1 stands for no level read. The abort request is cleared so that one from an earlier run
    // does not end this one.
    GsmLevel = -1;
    Host.ClearAbortRequest();
    Progress("Включение GSM модема ...");
    if (!BoardExchange("@MP=1") || GsmAnswer != "$MP=1")
        return FailureEnd();

    GsmTick = TickCount();
    if (!Host.WaitMs(PowerUpWaitMs) || Stopped())
        return;

    Progress("ATE0I");
    if (!ModemCommand("ATE0I\r", 1000))
        return FailureEnd();

    Progress("Проверка готовности SIM-карты ...");
    Progress("AT+CPIN?");
    if (!ModemCommand("AT+CPIN?\r", 5000))
        return FailureEnd();
    if (Contains("NOT INSERTED")) {
        Progress("Нет SIM карты ...");
        return FailureEnd();
    }
    if (!Contains("READY")) {
        // When the first answer lacks READY, exactly one more answer is awaited, for up to 5 s.
        if (!WaitModemAnswer(5000))
            return FailureEnd();
        ShowModemAnswer();
        if (Contains("NOT INSERTED")) {
            Progress("Нет SIM карты ...");
            return FailureEnd();
        }
        if (!Contains("READY"))
            return FailureEnd();
    }

    Progress("Регистрация в сети ...");
    Progress("AT+CREG=2");
    if (!ModemCommand("AT+CREG=2\r", 5000) || !Contains("OK"))
        return FailureEnd();
    // Reports that the modem is still searching restart the wait.
    for (;;) {
        if (!WaitModemAnswer(RegistrationWaitMs))
            return FailureEnd();
        ShowModemAnswer();
        // Any other report starts a fresh RegistrationWaitMs wait; the loop ends only on a match
        // or a failed wait.
        if (Contains("+CREG: 1,") || Contains("+CREG: 2,1,") || Contains("+CREG: 5,"))
            break;
    }

    Progress("Успешная регистрация в сети ...");
    Progress("AT+CREG=0");
    if (!ModemCommand("AT+CREG=0\r", 1000) || !Contains("OK"))
        return FailureEnd();

    Progress("Получение уровня сигнала ...");
    if (!ModemCommand("AT+CSQ\r", 5000))
        return FailureEnd();
    if (const size_t p = GsmAnswer.find("+CSQ: "); p != std::string::npos) {
        // Everything after "+CSQ: " but the last character; its leading integer is the
        // level. Without a digit there is no level, not a level of 0.
        const size_t from = p + 6;
        // For "+CSQ: 17,0\n" (11 bytes), from = 6 and length = 4, giving "17,0"; an answer ending
        // right after "+CSQ: " gives an empty rest.
        const size_t length = GsmAnswer.size() > from ? GsmAnswer.size() - from - 1 : 0;
        const std::string_view rest = std::string_view(GsmAnswer).substr(from, length);
        const size_t digit = rest.find_first_not_of(" +-");
        if (digit != std::string_view::npos && rest[digit] >= '0' && rest[digit] <= '9')
            GsmLevel = IntOfText(rest);
    }

    // A stop seen here leaves the modem without @MP=0 and reports no result.
    if (Stopped())
        return;
    BoardExchange("@MP=0");
    TaskOk = true;
    Host.GsmResult(true, GsmLevel);
}

} // namespace velt
