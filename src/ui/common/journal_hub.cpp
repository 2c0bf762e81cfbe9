/*
 * Owns the journal, the production link and the verdict sender built over both, and reports
 * changes to the UI thread as signals. Open sets the off state and loads the server settings. Only
 * then does it start the sender, whose change callback posts through the job queue so Changed is
 * emitted on the UI thread.
 */
#include "ui/common/journal_hub.h"

#include "platform/clock.h"
#include "platform/diag_log.h"
#include "storage/app_folders.h"
#include "ui/common/server_request.h"
#include "ui/common/ui_job_queue.h"

namespace velt {

// Members initialize in declaration order (Jobs, Entries, Link, Forwarder), so the sender is built
// after the journal and link it references.
TJournalHub::TJournalHub(QObject* parent)
    : QObject(parent), Jobs(new UiJobQueue(this)),
      Link(std::make_unique<ProductionLink>(ServerConfig{})),
      Forwarder(std::make_unique<VerdictSender>(Entries, *Link)) {}

TJournalHub::~TJournalHub() {
    Stop();
}

const JournalStart& TJournalHub::Open() {
    Started = OpenJournalSettingAside(Entries, DataFolder(), LocalNow());
    const std::string path = DataFolder() + JournalFileName;
    switch (Started.State) {
    case JournalStart::Outcome::Opened:
        LogInfo(LogJournal, "opened " + path);
        break;
    case JournalStart::Outcome::SetAside:
        LogWarning(LogJournal, "damaged journal set aside as " + Started.DamagedName + " (" +
                                   Started.Error + "), " + std::to_string(Started.Carried) +
                                   " unsent verdicts carried over; a new journal started");
        break;
    case JournalStart::Outcome::Off:
        break; // SetOff says it
    }
    // The reason is passed even when the journal opened; SetOff keeps it only when off.
    SetOff(Started.State == JournalStart::Outcome::Off,
           QString::fromStdString(Entries.LastErrorReason()));
    RefreshServerConfig();
    // The sender's thread posts to the queue; Stop() joins it before the queue goes.
    Forwarder->SetOnChange([post = Jobs->Poster(), this] { post([this] { emit Changed(); }); });
    Forwarder->Start();
    return Started;
}

void TJournalHub::SetOff(bool off, const QString& reason) {
    // The reason changes on every call, but the log line and signal come only on a change of
    // state, so repeated failures log once.
    Reason = off ? reason : QString();
    if (off != Off) {
        Off = off;
        if (off) {
            LogError(LogJournal, "journal off: " + reason.toStdString());
        } else {
            LogInfo(LogJournal, "journal works again");
        }
        emit OffChanged(Off);
    }
}

void TJournalHub::Stop() {
    Forwarder->Stop();
}

void TJournalHub::RefreshServerConfig() {
    Link->SetConfig(ReadServerConfig());
}

void TJournalHub::AddLabel(const LabelEntry& entry) {
    if (Entries.AddLabel(entry))
        LogInfo(LogJournal, "label journaled for " + entry.Serial +
                                (entry.Printed() ? ", printed" : ", not printed: " + entry.Error));
    else
        LogError(LogJournal, "label not journaled: " + Entries.LastError());
    emit Changed();
}

void TJournalHub::NotifyChanged() {
    emit Changed();
}

} // namespace velt
