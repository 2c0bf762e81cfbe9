#pragma once

#include <string>

#include "records/production_server.h"

namespace velt {

// What the operator is told when a verdict got a success status but the server did
// not show that it took it.
inline constexpr const char* VerdictNotConfirmedText = "Сервер не подтвердил запись в БД";

// Whether the server took a verdict whose addlog request `reply` answered with a success
// status. Its "OK" says so; any other body (an empty one, say) proves nothing, so the
// board's log is read back and must end with the entry just sent. The error box of
// `server` stays that of the addlog request.
bool VerdictTaken(const ProductionServer& server, const SERVER_SER_NUM& reply,
                  const std::string& serial, int result, const std::string& fio,
                  const std::string& comment);

} // namespace velt
