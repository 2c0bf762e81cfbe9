#pragma once

#include <string>
#include <string_view>

namespace velt {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing "/".
    const std::string& Path() const { return Folder; }
    std::string File(std::string_view name) const { return Folder + "/" + std::string(name); }

private:
    std::string Folder;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);

} // namespace velt
