#pragma once

#include <string>

namespace velt {

// The file a save of `target` is written to before it is renamed over the target:
// "<target>.<pid>.tmp", so that two programs saving at once never share one.
std::string SaveTemporaryName(const std::string& target);

// Removes the temporary files of `target` whose process no longer runs: a save killed
// halfway leaves its file behind, and the next process has another id. Files of running
// processes stay.
void RemoveStaleSaveTemporaries(const std::string& target);

} // namespace velt
