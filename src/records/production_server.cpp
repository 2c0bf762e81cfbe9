/*
 * Sends the production server's three commands as form posts to one script and turns each HTTP
 * reply into the caller's SERVER_SER_NUM. Get, AddLog and GetLog build their fields and go through
 * Post. Post resets and then sets the error box, failure text and sent flag that the accessors
 * report for the latest request. Each public call then judges success from the reply code alone.
 */
#include "records/production_server.h"

#include "records/server_log.h"
#include "records/server_texts.h"

namespace velt {
namespace {

constexpr const char* ScriptPath = "/production/numbers.php";

// A code from 0 to 399 counts; the -1 left by a failure on the way fails, and so does any error
// status.
bool Succeeded(const SERVER_SER_NUM& reply) {
    return reply.Code >= 0 && reply.Code < 400;
}

} // namespace

std::vector<std::string> ProductionServer::Post(SERVER_SER_NUM& reply, const FormFields& fields,
                                                bool boxWithStatusLine) {
    // Cleared first so that a success leaves both empty rather than still showing the previous
    // request's failure.
    LastErrorBox.clear();
    LastFailure.clear();
    HttpReply http = PostForm(Config, ScriptPath, fields);
    reply.Code = static_cast<int32_t>(http.Code);
    LastSent = http.Sent;
    if (!http.Error.empty() || http.Code >= 400) {
        // A transport error is preferred; with only an error status, the status line becomes the
        // message.
        LastFailure = http.Error.empty() ? http.StatusLine : http.Error;
        LastErrorBox = boxWithStatusLine ? ErrorBoxText(LastFailure, http.StatusLine)
                                         : ErrorBoxText(LastFailure);
    }
    // The body is split even on failure; reply.Text keeps its old value when the body has no line.
    std::vector<std::string> lines = SplitReplyLines(http.Body);
    if (!lines.empty())
        reply.Text = lines.front();
    return lines;
}

bool ProductionServer::Get(SERVER_SER_NUM& reply, const std::string& fio, int stendNum,
                           const std::string& devType) {
    Post(reply,
         {{"cmd", "get"},
          {"devtype", devType},
          {"testdevice", std::to_string(stendNum)},
          {"fio", fio}},
         false);
    return Succeeded(reply);
}

bool ProductionServer::AddLog(SERVER_SER_NUM& reply, const std::string& devType,
                              const std::string& serial, int result, const std::string& fio,
                              const std::string& comment) {
    Post(reply,
         {{"cmd", "addlog"},
          {"devtype", devType},
          {"serial", serial},
          {"comment", comment},
          {"result", std::to_string(result)},
          {"fio", fio}},
         false);
    return Succeeded(reply);
}

bool ProductionServer::GetLog(SERVER_SER_NUM& reply, const std::string& devType,
                              const std::string& serial, std::vector<std::string>& lines) {
    std::vector<std::string> body =
        Post(reply, {{"cmd", "getlog"}, {"devtype", devType}, {"serial", serial}}, true);
    if (!Succeeded(reply))
        return false;
    // Lines are appended, so entries already in `lines` stay ahead of them.
    for (std::string& line : body)
        lines.push_back(std::move(line));
    return true;
}

} // namespace velt
