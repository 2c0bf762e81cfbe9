#pragma once

#include <string>
#include <string_view>

namespace velt::fuzz {

// A folder of this process under $TMPDIR (or /tmp), created at the first call and
// removed with its files when the process exits normally. Ends with '/'.
const std::string& ScratchFolder();

// Replaces the file `name` in the scratch folder with `bytes`; returns its path.
std::string WriteScratchFile(std::string_view name, std::string_view bytes);

} // namespace velt::fuzz
