#pragma once

#include <string>
#include <vector>

#include "records/https_post.h"
#include "records/server_config.h"
#include "records/server_ser_num.h"

namespace velt {

// The client of the production server: three form posts to one script, each a
// synchronous call that fills the caller's reply and returns true when a status
// below 400 arrived. A failure on the way leaves Code at -1.
class ProductionServer {
public:
    explicit ProductionServer(ServerConfig config) : Config(std::move(config)) {}

    // A new serial number for the board: reply.Text holds it.
    bool Get(SERVER_SER_NUM& reply, const std::string& fio, int stendNum,
             const std::string& devType = DeviceType);
    // Records a verdict (result 0 good, 1 faulty) in the board's log.
    bool AddLog(SERVER_SER_NUM& reply, const std::string& devType, const std::string& serial,
                int result, const std::string& fio, const std::string& comment);
    // The board's log, one entry per line (UTF-8); `lines` receives them on success.
    bool GetLog(SERVER_SER_NUM& reply, const std::string& devType, const std::string& serial,
                std::vector<std::string>& lines);

    // The message box to show at once for the last request: set when it failed on the
    // way or with an error status, empty otherwise.
    const std::string& ErrorBox() const { return LastErrorBox; }
    // Why the last request failed on the way or its status line; empty after a success.
    const std::string& FailureMessage() const { return LastFailure; }
    // Whether some of the last request reached the server (see HttpReply::Sent).
    bool RequestSent() const { return LastSent; }

private:
    // Posts the form, fills the reply and the error box; returns the body's lines.
    std::vector<std::string> Post(SERVER_SER_NUM& reply, const FormFields& fields,
                                  bool boxWithStatusLine);

    ServerConfig Config;
    std::string LastErrorBox;
    std::string LastFailure;
    bool LastSent = false;
};

} // namespace velt
