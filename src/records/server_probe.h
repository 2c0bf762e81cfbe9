#pragma once

#include "records/server_config.h"

#include <cstdint>
#include <string>

namespace velt {

// What one harmless request (a board log read) tells about the production server.
struct ServerProbe {
    bool Reachable = false;           // a TLS connection with a verified certificate and a reply
    bool CertificateRejected = false; // the server answered, its certificate did not verify
    std::string Error;                // why it was not reachable
    long Code = -1;                   // the reply's status
    bool CredentialsAccepted = false; // the reply was not 401
    int64_t CertificateExpiry = 0;    // Unix time; 0 when unknown
    int64_t ServerDate = 0;           // the reply's "Date" header; 0 when none
    int64_t LocalDate = 0;            // the PC's clock when the reply came
};

// Reads the log of a serial number no board has: nothing on the server changes.
ServerProbe ProbeServer(const ServerConfig& config);

} // namespace velt
