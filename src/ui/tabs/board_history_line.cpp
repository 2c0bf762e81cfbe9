/*
 * Shows the history line for the serial on the bench, combining the server's log with the
 * journal's verdicts and labels. Refresh runs on each journal change and after each log read.
 * SerialKnown starts a server read through Runner. The worker fills a shared Outcome and the
 * completion reads it. A completion for a serial that is no longer current starts a read for the
 * current one instead of storing its lines.
 */
#include "ui/tabs/board_history_line.h"

#include "journal/journal_view.h"
#include "ui/common/amber.h"
#include "ui/common/journal_hub.h"
#include "ui/common/server_request.h"

#include <memory>

namespace velt {

TBoardHistoryLine::TBoardHistoryLine(TJournalHub& journal, QWidget* parent)
    : QLabel(parent), Hub(journal), Runner(new ServerRequestRunner(this)) {
    setObjectName("LabelHistory");
    setWordWrap(true);
    connect(&Hub, &TJournalHub::Changed, this, &TBoardHistoryLine::Refresh);
}

void TBoardHistoryLine::SerialKnown(const QString& serial) {
    // A repeated serial answer does not read the log again.
    if (serial == Serial) {
        return;
    }
    Serial = serial;
    // The old board's log is forgotten before Refresh, so the line shows the journal alone until
    // the read ends.
    ServerLines.reset();
    Refresh();
    // A read still running for the board before ends at once; its end reads this one.
    if (Runner->Busy()) {
        Runner->Abort();
    } else {
        ReadLog();
    }
}

void TBoardHistoryLine::ReadLog() {
    struct Outcome {
        std::vector<std::string> Lines;
        bool Ok = false;
    };
    auto outcome = std::make_shared<Outcome>();
    const QString serial = Serial;
    Runner->Start(
        ReadServerConfig(),
        [outcome, serial = serial.toStdString()](ProductionServer& server) {
            SERVER_SER_NUM reply;
            outcome->Ok = server.GetLog(reply, DeviceType, serial, outcome->Lines);
        },
        [this, outcome, serial](const ProductionServer&, bool) {
            // The serial changed while reading: the lines are discarded, and a new serial gets its
            // read here. This is the read SerialKnown left for after Abort. An empty serial, after
            // Clear, reads nothing.
            if (serial != Serial) {
                if (!Serial.isEmpty()) {
                    ReadLog();
                }
                return;
            }
            // A failed read leaves ServerLines empty, and the line shows without the log.
            if (outcome->Ok) {
                ServerLines = std::move(outcome->Lines);
            }
            Refresh();
        });
}

void TBoardHistoryLine::Clear() {
    Serial.clear();
    ServerLines.reset();
    Runner->Abort();
    clear();
}

void TBoardHistoryLine::Refresh() {
    // With no serial the label stays as Clear left it.
    if (Serial.isEmpty()) {
        return;
    }
    const std::string serial = Serial.toStdString();
    Journal& journal = Hub.Store();
    const HistoryLine line =
        BoardHistory(serial, ServerLines, journal.VerdictsFor(serial), journal.LabelsFor(serial));
    setText(QString::fromStdString(line.Text));
    setStyleSheet(line.Amber ? QString::fromLatin1(AmberTextStyle) : QString());
}

} // namespace velt
