#pragma once

#include <string>

#include "journal/journal.h"
#include "journal/verdict_sender.h"
#include "records/production_server.h"

namespace velt {

inline constexpr const char* RecordedText = "Успешно записано в БД !";
inline constexpr const char* SavedForLaterText =
    "Сервер недоступен. Запись сохранена в журнале и будет отправлена, как только сервер "
    "ответит.";
inline constexpr const char* JournalOffText =
    "Журнал отключён: запись отправлена на сервер напрямую, на стенде она не сохранена.";
inline constexpr const char* JournalReasonText = "Причина: ";
inline constexpr int NoTimeLimit = -1;

// What the window tells the operator after "Записать".
struct RecordMessage {
    bool IsError = false; // an error box, else an information box
    std::string Text;
    std::string Caption;         // "Внимание" or "Ошибка"
    int DisplayMs = NoTimeLimit; // information only
    std::string ErrorBox;        // the client's own box, shown before the error when not empty
    // The verdict is safe (recorded or journaled for sending): a good board may be
    // disconnected when "AutoDisconnect" says so.
    bool Safe = false;
    int64_t EntryId = 0;       // 0 when the journal could not take it
    bool JournalOff = false;   // sent directly: no journal could be written
    std::string JournalReason; // why, in the operator's words
};

// Journals the verdict first, then has the sender send it (after whatever is queued
// before it) and says what to tell the operator. When no journal can be written, sends it
// through `direct` at once, as the bench did before it had a journal. Blocks for the
// request: call it off the UI thread; VerdictSender::Interrupt and the abort flag of
// `direct` end the wait, leaving a journaled entry queued.
RecordMessage RecordVerdict(Journal& journal, VerdictSender& sender, ProductionServer& direct,
                            const VerdictEntry& entry);

} // namespace velt
