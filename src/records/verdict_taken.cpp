#include "records/verdict_taken.h"

#include "records/server_log.h"

#include <vector>

namespace velt {

bool VerdictTaken(const ProductionServer& server, const SERVER_SER_NUM& reply,
                  const std::string& serial, int result, const std::string& fio,
                  const std::string& comment) {
    if (reply.Text == "OK")
        return true;
    ProductionServer reader = server;
    SERVER_SER_NUM logReply;
    std::vector<std::string> lines;
    if (!reader.GetLog(logReply, DeviceType, serial, lines) || lines.empty())
        return false;
    const ServerLogLine last = ParseServerLogLine(lines.back());
    return last.Text == comment && last.Code == result && last.Name == fio;
}

} // namespace velt
