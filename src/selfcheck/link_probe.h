#pragma once

#include <cstdint>
#include <string>

namespace velt {

// Where the board link goes, as the settings say.
struct LinkTarget {
    bool UseTcp = false;
    std::string TcpHost;
    uint16_t TcpPort = 0;
    std::string Device;  // empty: the first USB adapter found
    bool Online = false; // the window's link talks to a board right now
    bool Open = false;   // the window's link has its port or connection open
};

struct LinkProbe {
    LinkTarget Target;
    bool Present = false; // the device exists or the bridge accepted a connection
    std::string Found;    // the device the automatic choice would take
    std::string Error;
};

// A device is looked for, a bridge is connected to for a moment; a link the window has
// open is left alone, since a bridge serves one connection at a time.
LinkProbe ProbeLink(const LinkTarget& target);

} // namespace velt
