#pragma once

#include "transport/link_log.h"
#include "transport/link_transport.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace velt {

// The one object through which the board worker reaches the board: a serial port or a
// TCP connection to a serial-to-network bridge, and the exchange of one request and its
// answer on top. Used by the worker thread only.
class COMTCP {
public:
    // Serial port on a device path; an empty (or blank) path takes the first USB serial
    // adapter found at each Open.
    explicit COMTCP(const std::string& serialDevice);
    // TCP server; port 0 means 4001. A blank address gives a link without transport.
    COMTCP(const std::string& hostAddress, uint16_t hostPort);
    // Any transport (tests).
    explicit COMTCP(std::unique_ptr<LinkTransport> transport);
    ~COMTCP();
    COMTCP(const COMTCP&) = delete;
    COMTCP& operator=(const COMTCP&) = delete;

    bool Open();
    void Close();
    bool IsOpen();
    bool BytesAvailable(uint32_t& count);
    // One received byte within `waitMs` (clamped to 1..10000); gives up at once when the
    // process is closing or StopRequest is set.
    bool ReadByte(uint8_t& byte, int32_t waitMs);
    bool SendBlock(const uint8_t* bytes, uint32_t length);
    bool Flush();
    // Serial only: raises or drops DTR and RTS together.
    void SetControlLines(bool on);
    // Sends `request` (ESC appended when missing) and collects the answer line, skipping
    // the board's echo. Fills ResultCode; `answer` keeps a partial line on failure.
    bool Exchange(std::string request, std::string& answer, bool flush);
    // Blocks until Wake is signalled, `timeoutMs` have passed (negative: no limit) or,
    // with `forLink`, the link has something (bytes, a hang-up, a connection outcome).
    WaitResult Wait(bool forLink, int32_t timeoutMs);

    bool HasTcp() const { return Transport && Transport->IsTcp(); }
    // Why the last Open or connection attempt failed, for the operator (UTF-8).
    std::string OpenErrorText() const;
    // "tcp 192.168.1.200:4001", "serial /dev/ttyUSB0" or "serial (first USB adapter)".
    std::string Describe() const;

    enum : int32_t {
        ResultAnswer = 0,
        ResultSendFailed = 1,
        ResultNoAnswer = 2,
        ResultPartial = 3,
    };

    static constexpr uint16_t DefaultTcpPort = 4001;
    static constexpr size_t MaxHostAddress = 79;

    std::unique_ptr<LinkTransport> Transport;
    std::string HostAddress;
    uint16_t HostPort = 0;
    bool LinkLost = false;
    int32_t ResultCode = 0;
    LinkLog* Log = nullptr; // not owned
    int32_t TimeoutMs = 500;
    // Ends waits early; the owner may lend its own. Not owned when lent.
    WakeUp* Wake = &OwnWake;
    // Set by the owner to end reads at once, like the process-wide closing flag.
    const std::atomic<bool>* StopRequest = nullptr;

private:
    void WriteLog(const std::string& text);
    // One line in the diagnostic log per loss, however many reads find the link gone.
    void NoteLost(const char* why);
    bool Stopped() const;
    // Takes what the transport holds (at most one chunk) into RxBuffer.
    bool FillRxBuffer(uint32_t waiting);
    void ClearRxBuffer();

    WakeUp OwnWake;
    bool LossNoted = false;
    // Bytes taken from the transport in one call but not yet handed out by ReadByte:
    // one system call per chunk instead of per byte.
    static constexpr uint32_t RxChunk = 4096;
    uint8_t RxBuffer[RxChunk] = {};
    uint32_t RxCount = 0;
    uint32_t RxNext = 0;
};

// The text without leading and trailing blanks (spaces and tabs).
std::string TrimBlanks(const std::string& text);

} // namespace velt
