#pragma once

#include "transport/wake_up.h"

#include <cstdint>
#include <string>

namespace velt {

// What the link facade needs from the wire to the board: a serial port, a TCP
// connection, or a fake in tests. Used by one thread.
class LinkTransport {
public:
    virtual ~LinkTransport() = default;

    virtual bool IsTcp() const = 0;
    // The device path or the host address; empty while no serial device has been chosen.
    virtual std::string Name() const = 0;
    // Serial: opens the port (an open port counts as opened). TCP: starts the
    // connection, which completes later.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Serial: the port is open. TCP: the connection is established.
    virtual bool IsOpen() = 0;
    // TCP: the pending connection has failed and will never be established.
    virtual bool ConnectFailed() { return false; }
    // Bytes that can be read at once. False when the link has gone: the device has
    // vanished or the peer has closed the connection.
    virtual bool Available(uint32_t& count) = 0;
    // Reads at most `max` of the waiting bytes; how many came, 0 on failure.
    virtual uint32_t Read(uint8_t* buffer, uint32_t max) = 0;
    // Every byte or failure.
    virtual bool Write(const uint8_t* bytes, uint32_t count) = 0;
    // Discards pending input and output; false when there is nothing open to purge.
    virtual bool Purge() = 0;
    // Serial: raises or drops DTR and RTS together.
    virtual void SetControlLines(bool on) = 0;
    // Why the last Open or the pending connection failed, for the operator (UTF-8).
    virtual std::string ErrorText() const = 0;
    // The last Open failed because there is no such device.
    virtual bool DeviceMissing() const { return false; }
    // Blocks until the wake-up is signalled, `timeoutMs` have passed (negative: no
    // limit) or, with `forLink`, the link has something for its owner (bytes, a
    // hang-up, a TCP connection that completed or failed).
    virtual WaitResult Wait(bool forLink, int32_t timeoutMs, WakeUp& wake) = 0;
};

} // namespace velt
