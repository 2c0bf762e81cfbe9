#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace velt {

// Settings keys of section "SETUP" that say where the production server is.
inline constexpr const char* KeyServerUrl = "ServerUrl";
inline constexpr const char* KeyServerUser = "ServerUser";
inline constexpr const char* KeyServerPassword = "ServerPassword";
inline constexpr const char* KeyServerCaFile = "ServerCaFile";
inline constexpr const char* KeyServerTimeOut = "ServerTimeOut"; // ms for a whole request

// The one script of the server every request goes to.
inline constexpr const char* ServerScriptPath = "/production/numbers.php";

inline constexpr const char* DefaultServerUrl = "https://127.0.0.1:8443";
inline constexpr const char* DefaultServerUser = "quarro";
inline constexpr const char* DefaultServerPassword = "Hb4tKs8eWq1u";

// Where the production server is and how long to wait for it. The window fills it
// from the settings; tests shorten the time-outs.
struct ServerConfig {
    std::string Url = DefaultServerUrl; // scheme, host and port; https only
    std::string User = DefaultServerUser;
    std::string Password = DefaultServerPassword;
    std::string CaFile; // PEM file of trusted certificates; empty: the system's store
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 30000;
    // Set from any thread to end a running request at once; shared so that the copy a
    // request runs with still sees the caller's flag.
    std::shared_ptr<std::atomic<bool>> Abort;
    // Asks for the server certificate's expiry with the reply (the bench self-check).
    bool WantCertificate = false;
};

} // namespace velt
