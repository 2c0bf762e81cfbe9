#include "ui/common/journal_hub.h"

#include "platform/clock.h"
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

const JournalStart& TJournalHub::Open() {
    Started = OpenJournalSettingAside(Entries, DataFolder(), LocalNow());
    SetOff(Started.State == JournalStart::Outcome::Off,
           QString::fromStdString(Entries.LastErrorReason()));
    RefreshServerConfig();
    // The sender's thread posts to the queue; Stop() joins it before the queue goes.
    Forwarder->SetOnChange([post = Jobs->Poster(), this] { post([this] { emit Changed(); }); });
    Forwarder->Start();
    return Started;
}

void TJournalHub::SetOff(bool off, const QString& reason) {
    Reason = off ? reason : QString();
    if (off != Off) {
        Off = off;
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
    Entries.AddLabel(entry);
    emit Changed();
}

void TJournalHub::NotifyChanged() {
    emit Changed();
}

} // namespace velt
