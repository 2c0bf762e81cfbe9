/*
 * Adapts TTCPClient to the LinkTransport interface. Open starts a non-blocking connect. Wait polls
 * the socket beside a WakeUp until that connect finishes. IsOpen, ConnectFailed and Available then
 * tell a finished, failed or readable connection apart.
 */
#include "transport/tcp_transport.h"

#include "platform/diag_log.h"

#include <poll.h>

namespace velt {

TcpTransport::TcpTransport(std::string host, uint16_t port,
                           std::function<std::string()> localAddress)
    : Host(std::move(host)), Port(port), LocalAddress(std::move(localAddress)) {}

bool TcpTransport::Open() {
    LogDebug(LogTransport, "connecting to " + Host + ":" + std::to_string(Port));
    // Local port 0 lets the system choose one; the local address is asked for again at each Open,
    // so a changed setting applies on the next connect.
    return Client.Connect(LocalAddress(), 0, Host, Port);
}

bool TcpTransport::ConnectFailed() {
    // A connect still pending has a socket but no recorded error, so it does not count as failed.
    return Client.Socket >= 0 && !Client.IsConnected() && Client.WsaError != 0;
}

bool TcpTransport::Available(uint32_t& count) {
    count = 0;
    if (!Client.IsConnected())
        return false;
    // The zero time-out only samples readiness: not readable means open with nothing waiting, so
    // count stays 0 and the result is true.
    if (!Client.Wait(true, false, false, 0))
        return true;
    count = Client.Pending();
    // Readable with nothing to read: the peer has closed the connection.
    return count > 0;
}

uint32_t TcpTransport::Read(uint8_t* buffer, uint32_t max) {
    Client.Receive(buffer, max);
    return Client.LastCount > 0 ? static_cast<uint32_t>(Client.LastCount) : 0;
}

bool TcpTransport::Write(const uint8_t* bytes, uint32_t count) {
    return Client.IsConnected() && Client.Send(bytes, count);
}

bool TcpTransport::Purge() {
    if (!Client.IsConnected())
        return false;
    Client.Drain();
    return true;
}

WaitResult TcpTransport::Wait(bool forLink, int32_t timeoutMs, WakeUp& wake) {
    const int fd = forLink ? Client.Socket : -1;
    // A pending connection shows its outcome as writability.
    return PollWithWakeUp(fd, Client.Connected ? POLLIN : POLLOUT, timeoutMs, wake);
}

} // namespace velt
