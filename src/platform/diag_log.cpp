/*
 * Keeps one process-wide log state behind a mutex: the installed sink, a default threshold and
 * per-category thresholds. Log checks the sink and the category's threshold, then hands the record
 * to the sink while still holding the lock. That is why a sink must only queue, and why
 * RemoveLogSink, once it has taken the lock, knows that no write is in progress.
 */
#include "platform/diag_log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace velt {

namespace {

struct LogState {
    std::mutex Mutex;
    LogSink* Sink = nullptr;
    LogLevel Default = LogLevel::Info;
    std::vector<std::pair<std::string, LogLevel>> Thresholds;

    LogLevel Threshold(std::string_view category) const {
        // The list is searched linearly; SetLogThreshold replaces an entry in place, so each
        // category appears at most once.
        for (const auto& [name, level] : Thresholds)
            if (name == category)
                return level;
        return Default;
    }
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void InstallLogSink(LogSink* sink) {
    std::lock_guard lock(State().Mutex);
    State().Sink = sink;
}

void RemoveLogSink(LogSink* sink) {
    std::lock_guard lock(State().Mutex);
    if (State().Sink == sink)
        State().Sink = nullptr;
}

void SetLogThreshold(std::string_view category, LogLevel level) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    for (auto& [name, threshold] : state.Thresholds) {
        if (name == category) {
            threshold = level;
            return;
        }
    }
    state.Thresholds.emplace_back(std::string(category), level);
}

void SetDefaultLogThreshold(LogLevel level) {
    std::lock_guard lock(State().Mutex);
    State().Default = level;
}

void ResetLogThresholds() {
    std::lock_guard lock(State().Mutex);
    State().Thresholds.clear();
    State().Default = LogLevel::Info;
}

bool LogEnabled(LogLevel level, std::string_view category) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    // This is the same test as Log, so a caller can skip building text that would be dropped.
    return state.Sink != nullptr && level >= state.Threshold(category);
}

void Log(LogLevel level, std::string_view category, std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Sink == nullptr || level < state.Threshold(category))
        return;
    // The time comes from LocalNow, so a test's installed clock stamps the records.
    state.Sink->Write({LocalNow(), level, std::string(category), std::string(text)});
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only for a value outside the four named levels.
    return "info";
}

std::string FormatLogLine(const LogRecord& record) {
    const LocalDateTime& t = record.Time;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s ", t.Year, t.Month,
                  t.Day, t.Hour, t.Minute, t.Second, t.Millisecond, LogLevelName(record.Level));
    std::string line = stamp;
    line.reserve(line.size() + record.Category.size() + record.Text.size() + 3);
    line += record.Category;
    line += ": ";
    for (const char c : record.Text)
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    line += '\n';
    return line;
}

} // namespace velt
