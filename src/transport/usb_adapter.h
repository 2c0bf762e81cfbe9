#pragma once

#include <string>

namespace velt {

// The first USB serial adapter plugged in: the first entry of /dev/serial/by-id in name
// order, else the first ttyUSB* or ttyACM* in /dev; empty when there is none.
std::string FirstUsbSerialAdapter();
// The same over other folders (tests).
std::string FirstUsbSerialAdapterIn(const std::string& byIdDir, const std::string& devDir);

} // namespace velt
