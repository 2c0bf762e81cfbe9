#include "selfcheck/self_check_journal.h"

namespace velt {

bool JournalSelfCheck(Journal& journal, const std::vector<CheckLine>& lines,
                      const LocalDateTime& at) {
    bool all = true;
    for (const CheckLine& line : lines) {
        SelfCheckEntry entry;
        entry.At = at;
        entry.Name = line.Item;
        // Amber leaves the bench working: the shift may start, the remark stays on record.
        entry.Passed = line.Level != CheckLevel::Red;
        entry.Detail = line.Hint.empty() ? line.Reason : line.Reason + " — " + line.Hint;
        all = journal.AddSelfCheck(entry) && all;
    }
    return all;
}

} // namespace velt
