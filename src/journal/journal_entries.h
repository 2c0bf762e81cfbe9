#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace velt {

// Where a verdict stands with the production server.
enum class SendState { Queued = 0, Sent = 1, Refused = 2 };

// "в очереди", "отправлено", "отклонено".
const char* SendStateText(SendState state);

// The board as it left the bench: the answers to the ten start-up queries ("VE" and the
// answer's text in UTF-8, in query order) and its clock's offset from the PC. When the
// board did not answer, the window's values are kept and ReadBack is false.
struct BoardConfig {
    std::vector<std::pair<std::string, std::string>> Answers;
    std::optional<int64_t> ClockOffsetSeconds;
    bool ReadBack = false;
};

// The configuration from the board's answers as they came (Windows-1251 bytes), each
// after its key ("VE", "PO" ... "SP").
BoardConfig BoardConfigFromAnswers(const std::vector<std::pair<std::string, std::string>>& answers,
                                   std::optional<int64_t> clockOffsetSeconds, bool readBack);

struct VerdictEntry {
    int64_t Id = 0;
    LocalDateTime At; // when the operator recorded it, PC local time
    int Stand = 1;
    std::string Fio;
    std::string Serial;
    int Result = 0; // 0 good, 1 faulty
    std::string Text;
    BoardConfig Config;
    SendState State = SendState::Queued;
    int Attempts = 0;
    std::string LastError;
    std::optional<LocalDateTime> SentAt;
    // An attempt went out and no answer settled it: the server's log decides before the
    // next one. AttemptAt is when the last attempt began.
    bool InDoubt = false;
    std::optional<LocalDateTime> AttemptAt;
};

struct LabelEntry {
    int64_t Id = 0;
    LocalDateTime At;
    std::string Serial;
    std::string Template;
    std::string Printer;
    std::string Error; // empty when the label was printed

    bool Printed() const { return Error.empty(); }
};

struct SelfCheckEntry {
    int64_t Id = 0;
    LocalDateTime At;
    std::string Name;
    bool Passed = false;
    std::string Detail;
};

// One step of a board's run; its times count from the run's start.
struct RunStepEntry {
    std::string Name;
    int Outcome = 0; // StepOutcome of the run
    std::string Text;
    int64_t StartMs = 0;
    int64_t EndMs = 0;
    int64_t OperatorMs = 0; // a prompt's response time, a physical action's wait
};

// A board's run from its announcement to its release, or to its end without a verdict.
struct RunEntry {
    int64_t Id = 0;
    LocalDateTime At; // when it ended
    std::string Serial;
    bool Verdict = false; // reached and recorded
    bool Good = false;
    std::string Fault;
    int64_t BoardMs = 0;
    int64_t OperatorMs = 0;
    std::vector<RunStepEntry> Steps; // filled by Journal::RunSteps
};

// "YYYY-MM-DD HH:MM:SS", the form the journal stores and sorts by.
std::string JournalStamp(const LocalDateTime& t);
std::optional<LocalDateTime> ParseJournalStamp(const std::string& text);

} // namespace velt
