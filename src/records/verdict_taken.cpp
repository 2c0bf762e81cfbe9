/*
 * Decides whether an addlog verdict reached the board's log. A reply of "OK" settles it; otherwise
 * the log is read back with GetLog and searched for a recent matching entry.
 */
#include "records/verdict_taken.h"

#include "records/server_log.h"

#include <tuple>

namespace velt {
namespace {

auto Key(const LocalDateTime& t) {
    // Tuples compare field by field, year first, so the later moment compares greater.
    return std::tie(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Millisecond);
}

} // namespace

bool LogHoldsVerdict(const std::vector<std::string>& lines, int result, const std::string& fio,
                     const std::string& comment, const LocalDateTime& attempt) {
    // Five minutes back: an attempt at 10:07:30 accepts an entry stamped 10:03 and rejects one
    // stamped 10:01; later entries have no upper bound.
    const LocalDateTime notBefore = AddMilliseconds(attempt, -ReadBackMinutes * 60 * 1000);
    for (const std::string& text : lines) {
        const ServerLogLine line = ParseServerLogLine(text);
        if (line.Text != comment || line.Code != result || line.Name != fio)
            continue;
        const std::optional<LocalDateTime> stamp = ServerLogStamp(line);
        if (stamp && Key(*stamp) >= Key(notBefore))
            return true;
    }
    return false;
}

std::optional<bool> ReadVerdictBack(const ProductionServer& server, const std::string& serial,
                                    int result, const std::string& fio, const std::string& comment,
                                    const LocalDateTime& attempt) {
    // A copy, so GetLog's reset of the error box and sent flag leaves the caller's server
    // untouched; its config still shares the Abort flag.
    ProductionServer reader = server;
    SERVER_SER_NUM logReply;
    std::vector<std::string> lines;
    if (!reader.GetLog(logReply, DeviceType, serial, lines))
        return std::nullopt;
    return LogHoldsVerdict(lines, result, fio, comment, attempt);
}

bool VerdictTaken(const ProductionServer& server, const SERVER_SER_NUM& reply,
                  const std::string& serial, int result, const std::string& fio,
                  const std::string& comment) {
    if (reply.Text == "OK")
        return true;
    // A log that could not be read counts as not taken.
    return ReadVerdictBack(server, serial, result, fio, comment, LocalNow()).value_or(false);
}

} // namespace velt
