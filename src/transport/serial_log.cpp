/*
 * Appends time-stamped records to the exchange log file, with byte records laid out as hex columns
 * by direction.
 */
#include "transport/serial_log.h"

#include "platform/clock.h"
#include "platform/diag_log.h"

#include <cstdio>
#include <cstring>

namespace velt {

SERIAL_LOG::SERIAL_LOG(std::string fileName) : FileName(std::move(fileName)) {}

SERIAL_LOG::~SERIAL_LOG() {
    CloseLog();
}

void SERIAL_LOG::OpenLog(bool open) {
    // Closing first also clears Failed, so reopening after a failed write resumes logging.
    CloseLog();
    if (!open || FileName.empty())
        return;
    // OpenAlways creates a missing file, and the seek to its end keeps earlier records.
    Failed = !Stream.Open(FileName, FileAccess::Write, FileFlagNormal, FileDisposition::OpenAlways,
                          FileShare::ReadWrite) ||
             !Stream.Seek(0, SeekMethod::End);
    if (Failed)
        LogWarning(LogTransport, "exchange log " + FileName + " cannot be written: " +
                                     std::strerror(static_cast<int>(Stream.LastError())));
}

void SERIAL_LOG::CloseLog() {
    if (Stream.IsOpen())
        Stream.Close();
    Failed = false;
}

void SERIAL_LOG::WriteRecord(const std::string& body) {
    if (!IsOpen())
        return;
    const LocalDateTime now = LocalNow();
    char stamp[32];
    // At 9:05:03.042 the stamp is "09:05:03:0042:  ", with milliseconds padded to four digits.
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d:%04d:  ", now.Hour, now.Minute, now.Second,
                  now.Millisecond);
    const std::string record = stamp + body + "\r\n";
    // One failed write sets Failed, so IsOpen turns false and later records are dropped until
    // OpenLog is called again.
    if (!Stream.Write(record.data(), record.size())) {
        Failed = true;
        LogWarning(LogTransport, "exchange log " + FileName + " stopped: " +
                                     std::strerror(static_cast<int>(Stream.LastError())));
    }
}

void SERIAL_LOG::WriteText(const std::string& utf8Text) {
    WriteRecord(utf8Text);
}

void SERIAL_LOG::WriteSent(uint8_t byte) {
    char text[16];
    // A sent 0x1F reads " 1F   >  " and a received one reads "      <  1F", so the two directions
    // fall in separate columns.
    std::snprintf(text, sizeof text, " %02X   >  ", byte);
    WriteRecord(text);
}

void SERIAL_LOG::WriteReceived(uint8_t byte) {
    char text[16];
    std::snprintf(text, sizeof text, "      <  %02X", byte);
    WriteRecord(text);
}

} // namespace velt
