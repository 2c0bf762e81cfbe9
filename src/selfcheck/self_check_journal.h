#pragma once

#include "journal/journal.h"
#include "selfcheck/self_check.h"

#include <vector>

namespace velt {

// Journals a finished self-check, one entry per line; an amber line counts as passed,
// with its remark kept in the detail. False when the journal refused a line.
bool JournalSelfCheck(Journal& journal, const std::vector<CheckLine>& lines,
                      const LocalDateTime& at);

} // namespace velt
