/*
 * Finds and creates the per-user data folder, derives names from the running executable, and keeps
 * two process-wide globals: the chosen data folder and the one open settings store. GetDataFolder
 * builds its path from XDG_DATA_HOME or the home folder and falls back to the executable's folder.
 * SetDataFolder fixes the prefix that GetSettingsFileName and OpenSettings put before every file
 * name. The store lives from OpenSettings to CloseSettings.
 */
#include "storage/app_folders.h"

#include "storage/private_mode.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velt {

namespace {

std::string TheDataFolder;
std::unique_ptr<TFastIniFile> TheSettings;

std::string ExePath() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, so the length comes from n; a result that fills the whole
    // buffer may be cut short and is rejected.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    return n > 0 && static_cast<size_t>(n) < sizeof path ? std::string(path, static_cast<size_t>(n))
                                                         : std::string();
}

std::string ExeFileName() {
    const std::string path = ExePath();
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    return path.substr(path.rfind('/') + 1);
}

std::string WithoutExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    // A leading dot is no extension: ".hidden" stays whole, while "app.bin" gives "app".
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Like mkdir -p; the XDG rules ask for 0700 on the data folders they make.
void MakeFolders(const std::string& path) {
    // Starting at 1 skips the root's slash; each prefix is made in turn, and failures are ignored
    // because IsFolder checks the result later.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

// "$XDG_DATA_HOME", or "~/.local/share" when it is unset or not absolute.
std::string DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        return xdg;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

} // namespace

const std::string& DataFolder() {
    return TheDataFolder;
}

void SetDataFolder(const std::string& folder) {
    TheDataFolder = folder;
}

std::string GetDataFolder(const std::string& folderName) {
    std::string base = DataHome();
    if (!base.empty()) {
        // Trailing slashes are trimmed so that base + "/" + name does not double the slash; a base
        // of "/" alone is kept.
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        MakeFolders(base);
        const std::string path =
            base + "/" + (folderName.empty() ? GetExeBaseName() : folderName) + "/";
        ::mkdir(path.c_str(), 0700);
        TightenFolderMode(path);
        if (IsFolder(path))
            return path;
    }
    return GetExeFolder();
}

std::string GetExeFolder() {
    const std::string path = ExePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string GetExeBaseName() {
    return WithoutExtension(ExeFileName());
}

std::string GetSettingsFileName() {
    return DataFolder() + GetExeBaseName() + ".ini";
}

void OpenSettings(const std::string& fileName) {
    CloseSettings();
    TheSettings = std::make_unique<TFastIniFile>(fileName.empty() ? GetSettingsFileName()
                                                                  : DataFolder() + fileName);
}

bool SaveSettings(int& error) {
    error = 0;
    if (!TheSettings || TheSettings->Save())
        return true;
    error = TheSettings->LastSaveError();
    return false;
}

void CloseSettings() {
    TheSettings.reset();
}

TFastIniFile* SettingsIni() {
    return TheSettings.get();
}

} // namespace velt
