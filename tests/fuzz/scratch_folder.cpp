/*
 * Makes one scratch folder per process at first use, with mkdtemp under TMPDIR (or /tmp when it is
 * unset or empty), and removes it with its files at normal exit; WriteScratchFile builds each path
 * through ScratchFolder, so the folder exists before any write, and a failure to make the folder
 * or write a file aborts.
 */
#include "scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velt::fuzz {

namespace {

// Empty until the folder is made; that is the only sign of a first call.
std::string Folder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
}

} // namespace

const std::string& ScratchFolder() {
    if (Folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/velt-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        Folder = pattern + "/";
        std::atexit(RemoveFolder);
    }
    return Folder;
}

std::string WriteScratchFile(std::string_view name, std::string_view bytes) {
    const std::string path = ScratchFolder() + std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

} // namespace velt::fuzz
