#pragma once

#include "records/production_server.h"

#include <functional>

class QWidget;

namespace velt {

// Where the production server is, from section "SETUP" of the settings.
ServerConfig ReadServerConfig();

// Runs one request of `server` on the window's thread with a busy cursor (the client's
// time-outs bound the wait), then shows the client's own error box when the request
// failed on the way or with an error status. Returns the request's outcome.
bool RunServerRequest(QWidget* owner, const ProductionServer& server,
                      const std::function<bool()>& request);

} // namespace velt
