#include "transport/serial_transport.h"

#include "transport/usb_adapter.h"

#include <cerrno>
#include <poll.h>

namespace velt {

std::string SerialTransport::FirstUsbAdapter() {
    return FirstUsbSerialAdapter();
}

SerialTransport::SerialTransport(const std::string& device, AdapterFinder finder)
    : Port(device), Automatic(device.empty()), Finder(std::move(finder)) {
    Port.BaudIndex = 11;
    Port.Parity = 0;
    Port.StopBits = 0;
}

bool SerialTransport::Open() {
    if (Automatic && !Port.IsOpen()) {
        // The adapter may have been plugged in, pulled or replaced since the last look.
        Port.SelectPort(Finder());
        if (Port.Device().empty()) {
            Port.LastError = ENOENT;
            return false;
        }
    }
    return Port.Open();
}

bool SerialTransport::DeviceMissing() const {
    return Port.LastError == ENOENT;
}

bool SerialTransport::Available(uint32_t& count) {
    count = static_cast<uint32_t>(Port.InQueue());
    if (Port.QueueFailed)
        return false;
    if (count > 0)
        return true;
    // A pulled adapter or a pty whose far end closed shows as a hang-up with nothing to
    // read; without this the worker's wait would wake at once forever.
    pollfd p{Port.Descriptor(), POLLIN, 0};
    return ::poll(&p, 1, 0) <= 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

uint32_t SerialTransport::Read(uint8_t* buffer, uint32_t max) {
    // A short read still delivers what came.
    Port.Read(buffer, max);
    return Port.BytesRead;
}

bool SerialTransport::Write(const uint8_t* bytes, uint32_t count) {
    return Port.IsOpen() && Port.Write(bytes, count);
}

bool SerialTransport::Purge() {
    // A closed port is left alone; that is not a failure.
    if (Port.IsOpen())
        Port.PurgeAll();
    return true;
}

void SerialTransport::SetControlLines(bool on) {
    Port.SetDtr(on);
    Port.SetRts(on);
}

WaitResult SerialTransport::Wait(bool forLink, int32_t timeoutMs, WakeUp& wake) {
    return PollWithWakeUp(forLink ? Port.Descriptor() : -1, POLLIN, timeoutMs, wake);
}

} // namespace velt
