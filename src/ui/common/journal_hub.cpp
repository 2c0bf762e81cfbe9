#include "ui/common/journal_hub.h"

#include "platform/diag_log.h"
#include "storage/app_folders.h"
#include "ui/common/server_request.h"
#include "ui/common/ui_job_queue.h"

namespace velt {

TJournalHub::TJournalHub(QObject* parent)
    : QObject(parent), Jobs(new UiJobQueue(this)),
      Link(std::make_unique<ProductionLink>(ServerConfig{})),
      Forwarder(std::make_unique<VerdictSender>(Entries, *Link)) {}

TJournalHub::~TJournalHub() {
    Stop();
}

bool TJournalHub::Open() {
    const bool opened = Entries.Open(DataFolder() + JournalFileName);
    Log(opened ? LogLevel::Info : LogLevel::Error, LogJournal,
        (opened ? "opened " : "cannot open ") + DataFolder() + JournalFileName +
            (opened ? "" : ": " + Entries.LastError()));
    if (!opened)
        Error = QString::fromStdString(Entries.LastError());
    RefreshServerConfig();
    // The sender's thread posts to the queue; Stop() joins it before the queue goes.
    Forwarder->SetOnChange([post = Jobs->Poster(), this] { post([this] { emit Changed(); }); });
    Forwarder->Start();
    return opened;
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
