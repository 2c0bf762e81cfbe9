#pragma once

#include "transport/link_transport.h"
#include "transport/tcp_client.h"

#include <functional>
#include <string>

namespace velt {

// A TCP connection to a serial-to-network bridge, made from the local interface that
// `localAddress` names at each Open ("0.0.0.0" for any).
class TcpTransport : public LinkTransport {
public:
    TcpTransport(std::string host, uint16_t port, std::function<std::string()> localAddress);

    bool IsTcp() const override { return true; }
    std::string Name() const override { return Host; }
    bool Open() override;
    void Close() override { Client.Close(); }
    bool IsOpen() override { return Client.IsConnected(); }
    bool ConnectFailed() override;
    bool Available(uint32_t& count) override;
    uint32_t Read(uint8_t* buffer, uint32_t max) override;
    bool Write(const uint8_t* bytes, uint32_t count) override;
    bool Purge() override;
    void SetControlLines(bool) override {}
    std::string ErrorText() const override { return Client.ErrorText(); }
    WaitResult Wait(bool forLink, int32_t timeoutMs, WakeUp& wake) override;

    TTCPClient Client;

private:
    std::string Host;
    uint16_t Port;
    std::function<std::string()> LocalAddress;
};

} // namespace velt
