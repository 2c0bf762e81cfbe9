#pragma once

#include <cstdint>
#include <string>

namespace velt {

// The reply of one production-server request; the caller owns it.
struct SERVER_SER_NUM {
    std::string Text;  // first line of the reply body; kept as it was when the body has none
    int32_t Code = -1; // HTTP status of the final reply; -1 when none arrived
};

// The device type every request names.
inline constexpr const char* DeviceType = "VELT";

} // namespace velt
