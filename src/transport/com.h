#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velt {

// One serial port on a device path (/dev/ttyUSB0, /dev/ttyS0, a pty), raw, no echo.
class COM {
public:
    explicit COM(std::string deviceName = "/dev/ttyUSB0");
    virtual ~COM();
    COM(const COM&) = delete;
    COM& operator=(const COM&) = delete;

    virtual bool IsOpen() const { return Handle >= 0; }
    // Opens and configures the port; an open port counts as opened.
    virtual bool Open();
    virtual bool Close();
    virtual bool Write(const uint8_t* bytes, uint32_t count);
    // One byte within the read time-out.
    virtual bool ReadByte(uint8_t& byte);
    // Exactly `count` bytes within the read time-out (TimeoutMs + count x multiplier).
    virtual bool Read(uint8_t* buffer, uint32_t count);
    // Bytes waiting in the input queue; 0 when closed or the query fails, and then
    // QueueFailed tells the device has gone (a USB adapter pulled, a pty's far end closed).
    virtual int32_t InQueue();
    virtual bool Purge(bool input, bool output);
    // Path without its "/dev/" prefix.
    virtual std::string DisplayName() const;
    virtual uint32_t GetLastError() const { return LastError; }
    // Operator's message for LastError.
    virtual std::string ErrorText() const;

    // Takes effect at the next Open.
    void SelectPort(const std::string& deviceName) { DeviceName = deviceName; }
    const std::string& Device() const { return DeviceName; }
    // The open port's descriptor for poll(2), -1 when closed.
    int Descriptor() const { return Handle; }
    // A pty has no modem lines: that is not a failure, so these report nothing.
    void SetDtr(bool on);
    void SetRts(bool on);
    bool PurgeAll() { return Purge(true, true); }

    // Line settings: change while closed, they apply at the next Open.
    int32_t BaudIndex = 7; // index into the baud table, 0..11 (11 = 115200)
    int32_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t StopBits = 2;  // 0 one, 1 one and a half (taken as two), 2 two
    bool RtsCtsFlow = false;

    uint32_t LastError = 0; // errno of the last failed open, configure or time-out call
    uint32_t BytesWritten = 0;
    uint32_t BytesRead = 0;
    bool DtrOn = false;
    bool RtsOn = false;
    bool IoFailed = false;
    bool QueueFailed = false;
    int32_t TimeoutMs = 100;

private:
    bool Configure();
    bool WaitReady(short events, int32_t ms);
    // Moves `count` bytes within the time-out; `done` counts what was moved.
    bool Transfer(bool write, uint8_t* buffer, uint32_t count, uint32_t& done);
    void SetModemLine(int line, bool on);
    int32_t ReadTimeout(uint32_t count) const;

    std::string DeviceName;
    int Handle = -1;
};

// The serial ports of the system (ttys under /sys/class/tty with a device behind them,
// less legacy slots without a UART), as device paths sorted as text, case-insensitively. False when
// the folder cannot be read; `ports` is then left unchanged.
bool ListPorts(std::vector<std::string>& ports);
// The same over another sysfs class folder and device folder (tests).
bool ListPortsIn(const std::string& ttyClassDir, const std::string& devDir,
                 std::vector<std::string>& ports);

} // namespace velt
