#include "selfcheck/self_check_journal.h"

namespace velt {

// The verdict journal records the result here once it exists; until then the self-check
// is only shown.
void JournalSelfCheck(const std::vector<CheckLine>&) {}

} // namespace velt
