#pragma once

#include "records/server_ser_num.h"

namespace velt {

// How one attempt to record a verdict (addlog) ended, as far as the bench can tell.
enum class VerdictOutcome {
    Taken,   // the server said "OK"
    CanPass, // it never reached the server (no connection, TLS, time-out before sending)
    Unknown, // it may have reached the server: read the log back before sending it again
    Refused, // the server will not take it as it stands (400, 401, 405, 523 and the like)
};

// `ok` and `reply` as the addlog request left them, `requestSent` from
// ProductionServer::RequestSent. A success status without "OK" and a 5xx (which a proxy
// may send after the script ran) leave the outcome open, like a reply that never came.
VerdictOutcome ClassifyAddLog(bool ok, const SERVER_SER_NUM& reply, bool requestSent);

} // namespace velt
