#pragma once

#include "journal/journal.h"
#include "journal/journal_start.h"
#include "journal/production_link.h"
#include "journal/verdict_sender.h"

#include <QObject>
#include <QString>
#include <memory>

namespace velt {

class UiJobQueue;

// The window's verdict journal: the journal file in the data folder and the sender that
// forwards its queued verdicts on a thread of its own. Tells the window on the UI thread
// when the journal changed.
class TJournalHub : public QObject {
    Q_OBJECT
public:
    explicit TJournalHub(QObject* parent = nullptr);
    ~TJournalHub() override; // as Stop()

    // Opens the journal, setting a damaged one aside, and starts the sender; when no
    // journal could be opened the sender runs all the same and verdicts go directly.
    const JournalStart& Open();
    // No journal can be written now: verdicts go to the server directly.
    bool IsOff() const { return Off; }
    // Why it is off, in the operator's words.
    const QString& OffReason() const { return Reason; }
    // What the last recording found; tells the window when it changes.
    void SetOff(bool off, const QString& reason = {});
    // Ends the request in progress and stops the sender; safe to call twice.
    void Stop();

    Journal& Store() { return Entries; }
    VerdictSender& Sender() { return *Forwarder; }
    // The server settings as the operator left them, for the sender's next request.
    void RefreshServerConfig();
    // Journals a label print and tells the window.
    void AddLabel(const LabelEntry& entry);
    // Tells the window that the journal changed.
    void NotifyChanged();

signals:
    void Changed();
    void OffChanged(bool off);

private:
    UiJobQueue* Jobs;
    Journal Entries;
    std::unique_ptr<ProductionLink> Link;
    std::unique_ptr<VerdictSender> Forwarder;
    JournalStart Started;
    bool Off = false;
    QString Reason;
};

} // namespace velt
