#pragma once

#include "storage/file.h"
#include "transport/link_log.h"

#include <string>

namespace velt {

// The exchange log: one time-stamped record per progress step and per byte of the
// link, appended to a file. Each record goes to the file in one write of its own, so a
// crash loses nothing already logged. A failed write silences the log until reopened.
class SERIAL_LOG : public LinkLog {
public:
    explicit SERIAL_LOG(std::string fileName);
    ~SERIAL_LOG() override;
    SERIAL_LOG(const SERIAL_LOG&) = delete;
    SERIAL_LOG& operator=(const SERIAL_LOG&) = delete;

    // true: (re)opens the file for appending; false: closes it.
    void OpenLog(bool open);
    void CloseLog();
    bool IsOpen() const { return Stream.IsOpen() && !Failed; }

    void WriteText(const std::string& utf8Text) override;
    void WriteSent(uint8_t byte) override;
    void WriteReceived(uint8_t byte) override;

    const std::string FileName;

private:
    void WriteRecord(const std::string& body);

    TFile Stream;
    bool Failed = false;
};

} // namespace velt
