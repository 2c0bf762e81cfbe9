#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "records/production_server.h"

namespace velt {

// What the operator is told when a verdict got a success status but the server did
// not show that it took it.
inline constexpr const char* VerdictNotConfirmedText = "Сервер не подтвердил запись в БД";

// How far before an attempt a log entry may be dated and still count as that attempt's:
// the server stamps entries with its own clock, to the minute.
inline constexpr int ReadBackMinutes = 5;

// Whether the board's log lines hold the verdict (text, result and operator), anywhere in
// the log (a server may list newest first), dated no earlier than ReadBackMinutes before
// `attempt`. A line whose date cannot be read proves nothing.
bool LogHoldsVerdict(const std::vector<std::string>& lines, int result, const std::string& fio,
                     const std::string& comment, const LocalDateTime& attempt);

// Reads the board's log with a copy of `server` and applies LogHoldsVerdict; nothing when
// the log could not be read.
std::optional<bool> ReadVerdictBack(const ProductionServer& server, const std::string& serial,
                                    int result, const std::string& fio, const std::string& comment,
                                    const LocalDateTime& attempt);

// Whether the server took a verdict whose addlog request `reply` answered with a success
// status just now. Its "OK" says so; any other body (an empty one, say) proves nothing, so
// the board's log is read back and must hold the entry. The error box of `server` stays
// that of the addlog request.
bool VerdictTaken(const ProductionServer& server, const SERVER_SER_NUM& reply,
                  const std::string& serial, int result, const std::string& fio,
                  const std::string& comment);

} // namespace velt
