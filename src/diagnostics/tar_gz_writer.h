#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct archive;

namespace velt {

// A gzip-compressed tar file written entry by entry through libarchive. The file is made
// under a temporary name for this user alone (0600: it carries logs and settings) and
// takes its own name only when closed whole, so a failure never leaves half a bundle.
class TarGzWriter {
public:
    TarGzWriter() = default;
    ~TarGzWriter(); // an archive not closed is removed
    TarGzWriter(const TarGzWriter&) = delete;
    TarGzWriter& operator=(const TarGzWriter&) = delete;

    bool Open(const std::string& fileName);
    // A file entry with these bytes; `name` is its path inside the archive.
    bool Add(const std::string& name, std::string_view bytes);
    bool Close();
    const std::string& Error() const { return Message; }

private:
    bool Fail(const std::string& what);
    void Discard();

    archive* Archive = nullptr;
    int Fd = -1;
    std::string Target;
    std::string Temporary;
    std::string Message;
};

} // namespace velt
