#pragma once

#include "selfcheck/self_check.h"

#include <vector>

namespace velt {

// The one place a finished self-check is handed to the verdict journal.
void JournalSelfCheck(const std::vector<CheckLine>& lines);

} // namespace velt
