#pragma once

#include "transport/com.h"
#include "transport/link_transport.h"

#include <functional>
#include <string>

namespace velt {

// The board's serial port at 115200 baud, 8N1, no handshake. Without a device name it
// takes the first USB serial adapter found at each Open.
class SerialTransport : public LinkTransport {
public:
    using AdapterFinder = std::function<std::string()>;

    explicit SerialTransport(const std::string& device, AdapterFinder finder = FirstUsbAdapter);

    bool IsTcp() const override { return false; }
    std::string Name() const override { return Port.Device(); }
    bool Open() override;
    void Close() override { Port.Close(); }
    bool IsOpen() override { return Port.IsOpen(); }
    bool Available(uint32_t& count) override;
    uint32_t Read(uint8_t* buffer, uint32_t max) override;
    bool Write(const uint8_t* bytes, uint32_t count) override;
    bool Purge() override;
    void SetControlLines(bool on) override;
    std::string ErrorText() const override { return Port.ErrorText(); }
    bool DeviceMissing() const override;
    WaitResult Wait(bool forLink, int32_t timeoutMs, WakeUp& wake) override;

    COM Port;

private:
    static std::string FirstUsbAdapter();

    bool Automatic;
    AdapterFinder Finder;
};

} // namespace velt
