#pragma once

#include <map>
#include <string>

namespace velt {

// Every file entry of a tar.gz by its path inside the archive; empty with `error` set when
// the archive cannot be read whole.
std::map<std::string, std::string> ReadBundle(const std::string& fileName, std::string& error);

} // namespace velt
