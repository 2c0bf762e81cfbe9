#pragma once

#include <atomic>
#include <string>

namespace velt {

// Process-wide values that the board link reads. The main window sets them; they live
// from start to exit.

// Set once when the main window closes: every pending read of the link gives up at once.
std::atomic<bool>& ClosingFlag();

// "Debug": a worker created while it is on writes the exchange log "Velt.log".
std::atomic<bool>& DebugFlag();

// "LocalNetInterface": the local IPv4 address the TCP link binds to, "0.0.0.0" for any.
std::string LocalNetInterface();
void SetLocalNetInterface(const std::string& address);

} // namespace velt
