#include "ui/common/diagnostic_log.h"

#include "platform/diag_log.h"
#include "storage/diag_log_file.h"

#include <atomic>
#include <cstring>

namespace velt {

Q_LOGGING_CATEGORY(VeltUi, "velt.ui", QtInfoMsg)

namespace {

constexpr const char* Categories[] = {LogLink,   LogTransport, LogRecords, LogJournal,
                                      LogLabels, LogRun,       LogUi};

std::atomic<QtMessageHandler> PreviousHandler{nullptr};
std::atomic<DiagLogFile*> ActiveFile{nullptr};
// Logs alive at once (a test may hold two windows): the handler goes in with the first
// and out with the last, so it never calls itself as the one before it.
int LiveLogs = 0;

LogLevel LevelOf(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return LogLevel::Debug;
    case QtInfoMsg:
        return LogLevel::Info;
    case QtWarningMsg:
        return LogLevel::Warning;
    case QtCriticalMsg:
    case QtFatalMsg:
        return LogLevel::Error;
    }
    return LogLevel::Info;
}

// The level Qt's rules leave a category at.
LogLevel Threshold(const QLoggingCategory& category) {
    if (category.isDebugEnabled())
        return LogLevel::Debug;
    if (category.isInfoEnabled())
        return LogLevel::Info;
    if (category.isWarningEnabled())
        return LogLevel::Warning;
    return LogLevel::Error;
}

void WriteQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const char* category = context.category != nullptr ? context.category : "default";
    Log(LevelOf(type), category, text.toStdString());
    // Qt's own messages still reach the console as before; ours go to the file alone.
    const QtMessageHandler previous = PreviousHandler.load();
    if (previous != nullptr && std::strncmp(category, "velt.", 5) != 0)
        previous(type, context, text);
    if (type == QtFatalMsg) {
        if (DiagLogFile* file = ActiveFile.load())
            file->Flush();
    }
}

} // namespace

void EnableVerboseLog() {
    QLoggingCategory::setFilterRules(QStringLiteral("velt.*.debug=true"));
}

DiagnosticLog::DiagnosticLog(const std::string& dataFolder)
    : File(std::make_unique<DiagLogFile>(dataFolder + DiagLogFolder, DiagLogName)) {
    for (const char* name : Categories) {
        const QLoggingCategory category(name, QtInfoMsg);
        SetLogThreshold(name, Threshold(category));
    }
    InstallLogSink(File.get());
    ActiveFile = File.get();
    if (LiveLogs++ == 0) {
        PreviousHandler = qInstallMessageHandler(WriteQtMessage);
    }
}

DiagnosticLog::~DiagnosticLog() {
    if (--LiveLogs == 0) {
        qInstallMessageHandler(PreviousHandler.exchange(nullptr));
    }
    DiagLogFile* mine = File.get();
    ActiveFile.compare_exchange_strong(mine, nullptr);
    RemoveLogSink(File.get());
    File->Stop();
}

void DiagnosticLog::Flush() {
    File->Flush();
}

std::vector<std::string> DiagnosticLog::FileNames() const {
    return File->FileNames();
}

} // namespace velt
