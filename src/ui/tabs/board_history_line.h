#pragma once

#include <QLabel>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace velt {

class ServerRequestRunner;
class TJournalHub;

// The Setup tab's line "История: ..." for the board on the bench: its log read from the
// server in the background as soon as its serial number is known, with the journal's own
// entries for it; amber when the board needs a second look.
class TBoardHistoryLine : public QLabel {
    Q_OBJECT
public:
    TBoardHistoryLine(TJournalHub& journal, QWidget* parent);

    // The board answered with its serial number; a new one has its log read.
    void SerialKnown(const QString& serial);
    // The board left the bench.
    void Clear();
    // Shows the line again from the log last read and the journal as it is now.
    void Refresh();

private:
    void ReadLog();

    TJournalHub& Hub;
    // A request of its own, so that reading a history never holds up a verdict.
    ServerRequestRunner* Runner;
    QString Serial;
    // The server's log of Serial; nothing while unread or when it could not be read.
    std::optional<std::vector<std::string>> ServerLines;
};

} // namespace velt
