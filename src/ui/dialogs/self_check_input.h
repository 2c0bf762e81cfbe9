#pragma once

#include "selfcheck/self_check_runner.h"

namespace velt {

// What the self-check looks at, from the settings and the marked labels.
SelfCheckInput ReadSelfCheckInput(bool linkOnline, bool linkOpen);

} // namespace velt
