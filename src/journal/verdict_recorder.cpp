/*
 * Turns one operator verdict into the message the window shows. RecordVerdict first writes the
 * verdict to the journal and lets the sender send it in queue order. Only when the journal cannot
 * be opened or cannot take the entry does the verdict go straight to the server through
 * SendVerdict, with the journal-off notice appended. Recorded and Failed build the two stock boxes
 * that both paths share.
 */
#include "journal/verdict_recorder.h"

#include "journal/production_link.h"
#include "platform/diag_log.h"

namespace velt {

namespace {

RecordMessage Recorded(bool good) {
    RecordMessage message;
    message.Text = RecordedText;
    message.Caption = "Внимание";
    // A good verdict's confirmation closes itself after 2000 ms; a faulty one stays until the
    // operator dismisses it.
    message.DisplayMs = good ? 2000 : NoTimeLimit;
    message.Safe = true;
    return message;
}

RecordMessage Failed(const std::string& error, const std::string& errorBox) {
    RecordMessage message;
    message.IsError = true;
    message.Text = error;
    message.Caption = "Ошибка";
    message.ErrorBox = errorBox;
    return message;
}

// Without a journal nothing keeps the verdict for a later attempt: what the server did
// not take is an error.
RecordMessage RecordDirectly(ProductionServer& server, const VerdictEntry& entry,
                             const std::string& reason) {
    // With no journal, CanPass and Unknown become errors just like Refused, and Safe stays false,
    // so the board is not treated as recorded.
    const AttemptResult sent = SendVerdict(server, entry);
    RecordMessage message = sent.Outcome == VerdictOutcome::Taken
                                ? Recorded(entry.Result == 0)
                                : Failed(sent.Error, sent.ErrorBox);
    message.Text += std::string("\n") + JournalOffText + "\n" + JournalReasonText + reason;
    message.JournalOff = true;
    message.JournalReason = reason;
    return message;
}

} // namespace

RecordMessage RecordVerdict(Journal& journal, VerdictSender& sender, ProductionServer& direct,
                            const VerdictEntry& entry) {
    // AddVerdict is tried only when EnsureOpen succeeds. A 0 from either path sends the verdict
    // directly, giving the journal's last error as the reason.
    const int64_t id = journal.EnsureOpen() ? journal.AddVerdict(entry) : 0;
    if (id == 0) {
        LogError(LogJournal, "verdict for " + entry.Serial +
                                 " not journaled, sent directly: " + journal.LastErrorReason());
        return RecordDirectly(direct, entry, journal.LastErrorReason());
    }
    LogInfo(LogJournal, "verdict " + std::to_string(id) + " journaled: " + entry.Serial +
                            (entry.Result == 0 ? " good" : " faulty"));
    // Blocks until a sender pass that began after this call has ended, or until Interrupt or Stop
    // releases it.
    const SendResult sent = sender.SendNow(id);
    RecordMessage message;
    switch (sent.Outcome) {
    case VerdictOutcome::Taken:
        message = Recorded(entry.Result == 0);
        break;
    // The entry stays queued in the journal, so the verdict still counts as safe. DisplayMs keeps
    // its NoTimeLimit default, so this box stays until dismissed.
    case VerdictOutcome::CanPass:
    case VerdictOutcome::Unknown:
        message.Text = SavedForLaterText;
        message.Caption = "Внимание";
        message.Safe = true;
        break;
    case VerdictOutcome::Refused:
        message = Failed(sent.Error, sent.ErrorBox);
        break;
    }
    // Set for every outcome, Refused included, so the window can refer to the journal entry.
    message.EntryId = id;
    return message;
}

} // namespace velt
