/*
 * Turns probe results into self-check lines, each with a level, a reason and a hint. The link,
 * printer, folder and journal produce one line each. The server produces two lines when
 * unreachable and four when it answers, the clock line last in both cases. Each judge tests its
 * worst condition first and returns on the first match, so only one finding per item is shown.
 */
#include "selfcheck/self_check_rules.h"

#include <cstdlib>
#include <cstring>

namespace velt {

namespace {

CheckLine Line(std::string item, CheckLevel level, std::string reason, std::string hint = {}) {
    return {std::move(item), level, std::move(reason), std::move(hint)};
}

// Whole mebibytes, truncated: 157286399 bytes gives "149 МБ".
std::string Megabytes(uint64_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " МБ";
}

CheckLine JudgeCertificate(const ServerProbe& probe) {
    const std::string item = "Сервер: сертификат";
    // A zero expiry means the probe learned no date.
    if (probe.CertificateExpiry == 0)
        return Line(item, CheckLevel::Amber, "проверен, срок действия неизвестен");
    // Rounded: a certificate made for 10 days shows 10 a moment later, not 9.
    const int64_t days = (probe.CertificateExpiry - probe.LocalDate + 43200) / 86400;
    const std::string left = "проверен, действует ещё " + std::to_string(days) + " дн.";
    // A certificate short of CertificateAmberDays is only amber: it still works.
    if (days < CertificateAmberDays)
        return Line(item, CheckLevel::Amber, left,
                    "Попросите администратора сервера обновить сертификат");
    return Line(item, CheckLevel::Green, left);
}

CheckLine JudgeClock(const ServerProbe& probe) {
    const std::string item = "Часы ПК";
    if (!probe.Reachable)
        return Line(item, CheckLevel::Amber, "не с чем сравнить: нет связи с сервером",
                    "Сверьте часы ПК с точным временем вручную");
    if (probe.ServerDate == 0)
        return Line(item, CheckLevel::Amber, "сервер не сообщил своё время",
                    "Сверьте часы ПК с точным временем вручную");
    // A positive offset means the PC is ahead. With a local time of 1000 and a server time of 970,
    // it reads "30 с (спешат)".
    const int64_t offset = probe.LocalDate - probe.ServerDate;
    const int64_t off = std::llabs(offset);
    const std::string reason = off == 0 ? std::string("идут вместе с часами сервера")
                                        : std::string("расходятся с сервером на ") +
                                              std::to_string(off) + " с (" +
                                              (offset > 0 ? "спешат" : "отстают") + ")";
    const std::string hint = "Поправьте часы ПК: «Установить» пишет их в плату";
    // The comparisons are strict: an offset of exactly ClockRedSeconds is not red.
    if (off > ClockRedSeconds)
        return Line(item, CheckLevel::Red, reason, hint);
    if (off > ClockAmberSeconds)
        return Line(item, CheckLevel::Amber, reason, hint);
    return Line(item, CheckLevel::Green, reason);
}

} // namespace

CheckLine JudgeLink(const LinkProbe& probe) {
    const std::string item = "Связь с платой";
    const LinkTarget& target = probe.Target;
    // Online is checked before open, and open before any probe result, matching ProbeLink, which
    // does not probe such a link.
    if (target.Online)
        return Line(item, CheckLevel::Green, "плата на связи");
    if (target.Open)
        return Line(item, CheckLevel::Amber,
                    target.UseTcp ? "преобразователь доступен, плата не отвечает"
                                  : "порт открыт, плата не отвечает",
                    "Подключите плату и включите её питание");
    if (target.UseTcp) {
        const std::string where = target.TcpHost + ":" + std::to_string(target.TcpPort);
        if (probe.Present)
            return Line(item, CheckLevel::Green, "преобразователь " + where + " доступен");
        return Line(item, CheckLevel::Red,
                    "преобразователь " + where + " недоступен: " + probe.Error,
                    "Проверьте питание, сеть и адрес преобразователя");
    }
    if (target.Device.empty()) {
        if (probe.Present)
            return Line(item, CheckLevel::Green, "найден адаптер " + probe.Found);
        return Line(item, CheckLevel::Red, "адаптер USB не найден",
                    "Подключите адаптер USB или выберите порт");
    }
    if (probe.Present)
        return Line(item, CheckLevel::Green, "порт " + target.Device + " есть");
    return Line(item, CheckLevel::Red, "порт " + target.Device + " не найден: " + probe.Error,
                "Подключите адаптер или выберите другой порт");
}

// An empty name stands for the default printer. Only a stopped printer is amber, since its jobs
// wait in the queue; every earlier finding is red.
CheckLine JudgePrinter(const PrinterProbe& probe) {
    const std::string item =
        "Принтер " + (probe.Name.empty() ? std::string("по умолчанию") : "«" + probe.Name + "»");
    if (!probe.Error.empty())
        return Line(item, CheckLevel::Red, "служба печати не отвечает: " + probe.Error,
                    "Запустите службу печати CUPS (systemctl start cups)");
    if (!probe.Installed)
        return Line(item, CheckLevel::Red,
                    probe.Name.empty() ? "принтер по умолчанию не выбран" : "принтер не установлен",
                    "Установите принтер или выберите другой в настройках");
    if (!probe.Accepting)
        return Line(item, CheckLevel::Red, "не принимает задания",
                    "Разрешите приём заданий: cupsaccept " + probe.Name);
    if (probe.Stopped)
        return Line(item, CheckLevel::Amber, "остановлен, задания ждут в очереди",
                    "Включите принтер: cupsenable " + probe.Name);
    return Line(item, CheckLevel::Green, "установлен, принимает задания");
}

std::vector<CheckLine> JudgeServer(const ServerProbe& probe) {
    std::vector<CheckLine> lines;
    // Unreachable yields two lines: a red one that tells a rejected certificate from a failed
    // connection, then the clock line, which has nothing to compare against.
    if (!probe.Reachable) {
        if (probe.CertificateRejected)
            lines.push_back(Line("Сервер: сертификат", CheckLevel::Red,
                                 "не прошёл проверку: " + probe.Error,
                                 "Проверьте файл сертификата (\"ServerCaFile\") и срок "
                                 "действия сертификата сервера"));
        else
            lines.push_back(Line("Сервер: связь", CheckLevel::Red, probe.Error,
                                 "Проверьте сеть и адрес сервера в настройках "
                                 "(\"Серийные номера\")"));
        lines.push_back(JudgeClock(probe));
        return lines;
    }
    // Reachable yields link, certificate, password and clock, in that order.
    lines.push_back(Line("Сервер: связь", CheckLevel::Green, "отвечает"));
    lines.push_back(JudgeCertificate(probe));
    if (probe.CredentialsAccepted)
        lines.push_back(Line("Сервер: пароль", CheckLevel::Green, "пользователь и пароль приняты"));
    else
        lines.push_back(Line("Сервер: пароль", CheckLevel::Red, "пользователь или пароль не принят",
                             "Проверьте пользователя и пароль сервера в настройках "
                             "(\"Серийные номера\")"));
    lines.push_back(JudgeClock(probe));
    return lines;
}

CheckLine JudgeFolder(const std::string& folder, const FolderProbe& probe) {
    const std::string item = "Папка данных";
    // Write failure outranks free space. Space is compared only when known, and unknown space
    // still leaves the folder green.
    if (!probe.Writable)
        return Line(item, CheckLevel::Red,
                    folder + ": запись невозможна (" + std::strerror(probe.WriteError) + ")",
                    "Дайте право записи в папку");
    if (probe.FreeKnown && probe.FreeBytes < FolderRedBytes)
        return Line(item, CheckLevel::Red, "свободно только " + Megabytes(probe.FreeBytes),
                    "Освободите на диске не меньше 100 МБ");
    return Line(item, CheckLevel::Green,
                "запись возможна" +
                    (probe.FreeKnown ? ", свободно " + Megabytes(probe.FreeBytes) : std::string()));
}

CheckLine JudgeJournal(int waiting) {
    const std::string item = "Журнал";
    // Any other count, not just a positive one, is amber.
    if (waiting == 0)
        return Line(item, CheckLevel::Green, "все записи отправлены на сервер");
    return Line(item, CheckLevel::Amber, std::to_string(waiting) + " записей ждут отправки",
                "Записи уйдут сами, когда сервер станет доступен");
}

} // namespace velt
