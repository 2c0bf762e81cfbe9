#pragma once

#include "selfcheck/self_check_runner.h"

namespace velt {

class Journal;

// What the self-check looks at, from the settings, the marked labels and, when given, the
// journal's verdicts waiting to be sent.
SelfCheckInput ReadSelfCheckInput(bool linkOnline, bool linkOpen, Journal* journal);

} // namespace velt
