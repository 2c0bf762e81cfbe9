#pragma once

#include <QLoggingCategory>
#include <memory>
#include <string>
#include <vector>

namespace velt {

Q_DECLARE_LOGGING_CATEGORY(VeltUi)

class DiagLogFile;

// Where the diagnostic log lives in the data folder.
inline constexpr const char* DiagLogFolder = "logs";
inline constexpr const char* DiagLogName = "veltmaster.log";

// "--verbose": debug lines of every velt.* category. QT_LOGGING_RULES still has the
// last word, as Qt gives it.
void EnableVerboseLog();

// The program's diagnostic log from start to exit: the file sink of the core libraries
// in "logs/veltmaster.log" of the data folder, each category's level taken from Qt's
// logging rules (info by default), and Qt's own messages written to the same file.
class DiagnosticLog {
public:
    explicit DiagnosticLog(const std::string& dataFolder);
    ~DiagnosticLog();
    DiagnosticLog(const DiagnosticLog&) = delete;
    DiagnosticLog& operator=(const DiagnosticLog&) = delete;

    // Every line logged so far is in the file afterwards.
    void Flush();
    // The log's files that exist, newest first.
    std::vector<std::string> FileNames() const;

private:
    std::unique_ptr<DiagLogFile> File;
};

} // namespace velt
