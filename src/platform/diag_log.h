#pragma once

#include "platform/clock.h"

#include <string>
#include <string_view>

namespace velt {

// The diagnostic log as core code sees it: a line per event with a level and the
// category of the layer it comes from. Lines go to the sink the program installs at start
// (a file written off the calling thread); without one they are dropped at once.

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

inline constexpr const char* LogLink = "velt.link";
inline constexpr const char* LogTransport = "velt.transport";
inline constexpr const char* LogRecords = "velt.records";
inline constexpr const char* LogJournal = "velt.journal";
inline constexpr const char* LogLabels = "velt.labels";
inline constexpr const char* LogRun = "velt.run";
inline constexpr const char* LogUi = "velt.ui";

struct LogRecord {
    LocalDateTime Time;
    LogLevel Level = LogLevel::Info;
    std::string Category;
    std::string Text; // UTF-8
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called on the logging thread under the log's lock: must only queue.
    virtual void Write(LogRecord record) = 0;
};

// Installs the sink for the whole process; null drops lines from now on.
void InstallLogSink(LogSink* sink);
// Removes `sink` if it is still the one installed; returns once no thread writes to it.
void RemoveLogSink(LogSink* sink);

// Lines below `level` are dropped for `category`; categories not named take the default
// threshold (Info unless set).
void SetLogThreshold(std::string_view category, LogLevel level);
void SetDefaultLogThreshold(LogLevel level);
// Forgets every threshold set (tests).
void ResetLogThresholds();

bool LogEnabled(LogLevel level, std::string_view category);
void Log(LogLevel level, std::string_view category, std::string_view text);

inline void LogDebug(std::string_view category, std::string_view text) {
    Log(LogLevel::Debug, category, text);
}
inline void LogInfo(std::string_view category, std::string_view text) {
    Log(LogLevel::Info, category, text);
}
inline void LogWarning(std::string_view category, std::string_view text) {
    Log(LogLevel::Warning, category, text);
}
inline void LogError(std::string_view category, std::string_view text) {
    Log(LogLevel::Error, category, text);
}

const char* LogLevelName(LogLevel level);
// "2026-03-01 14:05:09.120 warning velt.link: text" and a LF; line breaks and other
// control characters of the text become blanks, so one event is always one line.
std::string FormatLogLine(const LogRecord& record);

} // namespace velt
