#pragma once

#include <cstdint>
#include <netinet/in.h>
#include <string>

namespace velt {

// One IPv4 stream connection, bound to a chosen local interface and connected without
// blocking. Errors are values: Status and WsaError (errno) tell what failed.
class TTCPClient {
public:
    TTCPClient();
    ~TTCPClient();
    TTCPClient(const TTCPClient&) = delete;
    TTCPClient& operator=(const TTCPClient&) = delete;

    // Dotted IPv4 or a host name (getaddrinfo, IPv4 only).
    bool Resolve(const std::string& name, in_addr& address);
    bool SetBlocking(bool blocking);
    // Starts the connection; it completes later (see IsConnected).
    bool Connect(const std::string& localName, uint16_t localPort, const std::string& remoteName,
                 uint16_t remotePort);
    // True once the server has accepted the pending connection.
    bool IsConnected();
    bool Close();
    bool Send(const uint8_t* bytes, uint32_t count);
    // True only when exactly `count` bytes came.
    bool Receive(uint8_t* buffer, uint32_t count);
    // Bytes that can be read at once.
    uint32_t Pending();
    // Readiness of the socket within `ms`.
    bool Wait(bool read, bool write, bool error, int32_t ms);
    // Reads and discards whatever is waiting.
    void Drain();
    // The operator's text for WsaError.
    std::string ErrorText() const;

    enum : int32_t {
        StatusOk = 0,
        StatusFailed = 1,      // no socket, resolve, socket creation or connect failure
        StatusSocketError = 2, // a send or receive failed
        StatusShort = 3,       // fewer bytes than asked for
        StatusCallFailed = -1, // bind or the non-blocking switch failed
    };

    int Socket = -1;
    bool Connected = false;
    int32_t Status = 0;
    sockaddr_in LocalAddress{};
    sockaddr_in RemoteAddress{};
    int32_t LastCount = 0;
    int32_t WsaError = 0;
    uint32_t TotalReceived = 0;
    uint32_t TotalSent = 0;
};

} // namespace velt
