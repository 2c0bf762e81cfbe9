#include "journal/verdict_recorder.h"

#include "platform/diag_log.h"

namespace velt {

RecordMessage RecordVerdict(Journal& journal, VerdictSender& sender, const VerdictEntry& entry) {
    RecordMessage message;
    message.EntryId = journal.AddVerdict(entry);
    if (message.EntryId == 0) {
        LogError(LogJournal,
                 "verdict for " + entry.Serial + " not journaled: " + journal.LastError());
        message.IsError = true;
        message.Text = JournalFailedText + journal.LastError();
        message.Caption = "Ошибка";
        return message;
    }
    const bool good = entry.Result == 0;
    LogInfo(LogJournal, "verdict " + std::to_string(message.EntryId) +
                            " journaled: " + entry.Serial + (good ? " good" : " faulty"));
    const SendResult sent = sender.SendNow(message.EntryId);
    switch (sent.Outcome) {
    case VerdictOutcome::Taken:
        message.Text = RecordedText;
        message.Caption = "Внимание";
        message.DisplayMs = good ? 2000 : NoTimeLimit;
        message.Safe = true;
        break;
    case VerdictOutcome::CanPass:
    case VerdictOutcome::Unknown:
        message.Text = SavedForLaterText;
        message.Caption = "Внимание";
        message.Safe = true;
        break;
    case VerdictOutcome::Refused:
        message.IsError = true;
        message.Text = sent.Error;
        message.Caption = "Ошибка";
        message.ErrorBox = sent.ErrorBox;
        break;
    }
    return message;
}

} // namespace velt
