#pragma once

#include "journal/journal_entries.h"
#include "link/board_answer.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class QTimer;

namespace velt {

class TabHost;

// The board's identity, parameters and clock as its answers to the start-up queries last
// gave them, and read again on demand: the configuration a verdict is journaled with.
class TBoardAnswers : public QObject {
    Q_OBJECT
public:
    TBoardAnswers(TabHost& host, QObject* parent);

    // An answer of the board ("$VE=..."), whichever request it came for.
    void Note(const BoardAnswer& answer);
    // The board left the bench.
    void Clear();
    // Asks the board the start-up queries again; `done` gets its configuration once it
    // answered each, or after a few seconds (or at once without a board) the values last
    // seen, marked not read back. One read at a time: false while one runs.
    bool Read(std::function<void(const BoardConfig&)> done);

signals:
    // The board's "SN=" answer gave its serial number.
    void SerialAnswered(const QString& serial);
    // The board left the bench.
    void Cleared();

private:
    void Finish(bool readBack);

    TabHost& Host;
    std::map<std::string, std::string> Last; // "VE" -> the answer's bytes
    std::optional<int64_t> ClockOffset;
    std::set<std::string> Awaited;
    std::function<void(const BoardConfig&)> Done;
    QTimer* Timeout;
};

} // namespace velt
