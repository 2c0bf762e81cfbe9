#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QTreeWidget;

namespace velt {

// Item data role of column 0 holding the entry's picture as an index into LogImageNames
// (-1: none), so that the picture shown can be told from the outside.
inline constexpr int LogImageRole = Qt::UserRole + 1;

// The columns and behaviour of the database tab's list of log entries.
void SetupLogView(QTreeWidget* list);

// Replaces the list's items by one per log line, numbered from 1.
void ShowServerLog(QTreeWidget* list, const QStringList& lines);

// The log text as the window keeps it: every line ended by CR LF.
QString LogText(const QStringList& lines);
QStringList LogLines(const QString& logText);

// Writes the log as a CSV file (header, then one row per line with the raw code);
// false when the file could not be created or written completely.
bool WriteLogCsv(const QString& logText, const std::string& fileName);

} // namespace velt
