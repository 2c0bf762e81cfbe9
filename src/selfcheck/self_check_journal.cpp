/*
 * Writes one journal entry per self-check line, every entry stamped with the same time. It then
 * logs either a count summary or the journal's last error.
 */
#include "selfcheck/self_check_journal.h"

#include "platform/diag_log.h"

namespace velt {

bool JournalSelfCheck(Journal& journal, const std::vector<CheckLine>& lines,
                      const LocalDateTime& at) {
    bool all = true;
    int failed = 0;
    for (const CheckLine& line : lines) {
        SelfCheckEntry entry;
        entry.At = at;
        entry.Name = line.Item;
        // Amber leaves the bench working: the shift may start, the remark stays on record.
        entry.Passed = line.Level != CheckLevel::Red;
        // With a hint, the detail is the reason and the hint joined by a dash; green lines carry
        // the reason alone.
        entry.Detail = line.Hint.empty() ? line.Reason : line.Reason + " — " + line.Hint;
        // The journal call comes before `&& all`, so every line is still tried after one is
        // refused.
        all = journal.AddSelfCheck(entry) && all;
        failed += entry.Passed ? 0 : 1;
    }
    if (all)
        LogInfo(LogJournal, "self-check journaled: " + std::to_string(lines.size()) + " lines, " +
                                std::to_string(failed) + " failed");
    else
        LogError(LogJournal, "self-check not journaled whole: " + journal.LastError());
    return all;
}

} // namespace velt
