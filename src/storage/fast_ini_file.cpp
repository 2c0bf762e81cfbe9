/*
 * Holds an INI file as an ordered list of owned sections, loaded whole by Load and written whole
 * by Save. Reads find a section by name, where an empty name means "NONAMED", and hand the key to
 * it. Writes create a missing section and mark the store modified, and the destructor saves a
 * modified store. Save writes a temporary beside the real target, flushes it, and only then
 * renames it over the target.
 */
#include "storage/fast_ini_file.h"

#include "storage/file.h"
#include "storage/legacy_encoding.h"
#include "storage/private_mode.h"
#include "storage/save_temporary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velt {

namespace {

constexpr std::string_view NoName = "NONAMED";

std::string_view SectionName(std::string_view name) {
    // An empty section name and "NONAMED" address the same section, on reads and on writes.
    return name.empty() ? NoName : name;
}

std::string_view TrimLeadingBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Trailing blanks go, but never below `keep` characters.
std::string_view TrimTrailingBlanks(std::string_view text, size_t keep) {
    while (text.size() > keep && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The file a save must replace: the target of a symbolic link, so that the link survives.
std::string SaveTarget(const std::string& fileName) {
    struct stat st {};
    // Anything that is not a link, or a path lstat cannot read, is saved in place.
    if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return fileName;
    char resolved[PATH_MAX];
    // realpath resolves the whole chain of links; when it fails, the link itself is replaced.
    return ::realpath(fileName.c_str(), resolved) != nullptr ? std::string(resolved) : fileName;
}

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // Syncing the folder makes the rename durable; a folder that cannot be opened is skipped.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string ColumnKey(std::string_view listName, size_t index) {
    // The key counts from 1: list "grid" with index 0 gives "grid_col1".
    return std::string(listName) + "_col" + std::to_string(index + 1);
}

} // namespace

TFastIniFile::TFastIniFile(std::string fileName, bool deferLoad) : FileName(std::move(fileName)) {
    if (!deferLoad)
        Load();
}

TFastIniFile::~TFastIniFile() {
    if (Modified)
        Save();
}

void TFastIniFile::Load() {
    TFile in;
    // Opening "always" leaves an empty file behind when none was there.
    if (!in.Open(FileName, FileAccess::Read, FileFlagSequentialScan, FileDisposition::OpenAlways,
                 FileShare::Read))
        return;
    TightenFileMode(in.GetHandle());
    // A line is read whole however long, so that a long value written by a save reads
    // back intact instead of splitting into pieces that parse as entries of their own.
    std::vector<std::string> lines;
    for (std::string text; in.ReadLine(text);) {
        // A NUL byte ends the line's text.
        text.resize(std::min(text.size(), text.find('\0')));
        lines.push_back(std::move(text));
    }
    in.Close();
    // The raw lines go to DecodeLegacySections before any trimming or parsing.
    DecodeLegacySections(lines);
    TIniSection* current = nullptr;
    for (const std::string& text : lines) {
        const std::string_view line = TrimLeadingBlanks(text);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']', 1);
            // "[]" and an unclosed bracket are skipped, and the entries after them still go to the
            // previous section.
            if (close == std::string_view::npos || close == 1)
                continue;
            Sections.push_back(std::make_unique<TIniSection>(line.substr(1, close - 1)));
            current = Sections.back().get();
            continue;
        }
        // Entries before the first section header have no section and are dropped.
        if (current == nullptr)
            continue;
        const size_t equals = line.find('=');
        // A line with no "=" or with an empty key, such as "=x", is skipped.
        if (equals == std::string_view::npos || equals == 0)
            continue;
        // Keys lose all trailing blanks, but values keep at least one character: "Key = " gives
        // key "Key" and value " ", and "Key = a  " gives " a".
        current->AddParam(TrimTrailingBlanks(line.substr(0, equals), 0),
                          TrimTrailingBlanks(line.substr(equals + 1), 1));
    }
    // A freshly loaded store is not saved back by the destructor.
    Modified = false;
}

bool TFastIniFile::Save() {
    std::string text;
    for (const auto& section : Sections) {
        // Sections and entries are written in memory order with CR LF endings, so Load reads them
        // back in the same order.
        text += '[';
        text += section->GetName();
        text += "]\r\n";
        for (const TIniParam& param : section->GetParams()) {
            text += param.Key();
            text += '=';
            text += param.Value();
            text += "\r\n";
        }
    }

    const std::string target = SaveTarget(FileName);
    RemoveStaleSaveTemporaries(target);
    // A leftover of this process id is removed, and creating anew follows no link.
    const std::string temporary = SaveTemporaryName(target);
    ::unlink(temporary.c_str());
    TFile out;
    if (!out.Open(temporary, FileAccess::Write, FileFlagNormal, FileDisposition::CreateNew,
                  FileShare::Read)) {
        // When the temporary cannot be created, the old file stays untouched.
        SaveError = static_cast<int>(out.LastError());
        return false;
    }
    // The file may hold passwords: for this user alone, whatever an older version left.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    ::fchmod(out.GetHandle(), exists ? old.st_mode & 0600 : 0600);
    // Only a complete, flushed file may take the old one's place.
    const bool written = out.Write(text.data(), text.size()) && out.Flush();
    SaveError = static_cast<int>(out.LastError());
    const bool closed = out.Close();
    // A close that fails after a good write replaces the error code with the close's.
    if (written && !closed)
        SaveError = static_cast<int>(out.LastError());
    // Short-circuit order: KeepLegacyBackup runs and the rename is tried only for a complete,
    // closed file, and the rename replaces the target in one step.
    const bool replaced = written && closed && KeepLegacyBackup(target) &&
                          ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!replaced) {
        // errno here comes from KeepLegacyBackup or rename; earlier failures already set SaveError
        // from the file.
        if (written && closed)
            SaveError = errno;
        ::unlink(temporary.c_str());
        return false;
    }
    SaveError = 0;
    SyncFolderOf(target);
    Modified = false;
    return true;
}

TIniSection* TFastIniFile::FindSection(std::string_view name) {
    const std::string_view wanted = SectionName(name);
    for (const auto& section : Sections) {
        if (section->IsName(wanted))
            return section.get();
    }
    return nullptr;
}

const TIniSection* TFastIniFile::FindSection(std::string_view name) const {
    return const_cast<TFastIniFile*>(this)->FindSection(name);
}

const TIniSection* TFastIniFile::SectionByIndex(int index) const {
    if (index < 0 || index >= SectionCount())
        return nullptr;
    return Sections[static_cast<size_t>(index)].get();
}

bool TFastIniFile::ValueExists(std::string_view section, std::string_view key) const {
    const TIniSection* found = FindSection(section);
    return found != nullptr && found->ValueExists(key);
}

void TFastIniFile::EraseSection(std::string_view name) {
    const TIniSection* found = FindSection(name);
    // Erasing compares pointers, so a name with no section leaves both the list and Modified
    // unchanged.
    for (auto it = Sections.begin(); it != Sections.end(); ++it) {
        if (it->get() == found) {
            Sections.erase(it);
            Modified = true;
            return;
        }
    }
}

std::string TFastIniFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view def) const {
    const TIniSection* found = FindSection(section);
    return found != nullptr ? found->ReadString(key, def) : std::string(def);
}

int32_t TFastIniFile::ReadInteger(std::string_view section, std::string_view key,
                                  int32_t def) const {
    const TIniSection* found = FindSection(section);
    return found != nullptr ? found->ReadInteger(key, def) : def;
}

bool TFastIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const TIniSection* found = FindSection(section);
    return found != nullptr ? found->ReadBool(key, def) : def;
}

TIniSection& TFastIniFile::SectionForWrite(std::string_view name) {
    // Modified is set even when the section exists and no value changes, so every write call leads
    // to a save at destruction.
    Modified = true;
    if (TIniSection* found = FindSection(name))
        return *found;
    Sections.push_back(std::make_unique<TIniSection>(SectionName(name)));
    return *Sections.back();
}

void TFastIniFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    SectionForWrite(section).WriteString(key, value);
}

void TFastIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    SectionForWrite(section).WriteInteger(key, value);
}

void TFastIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    SectionForWrite(section).WriteBool(key, value);
}

bool TFastIniFile::ReadFormPlacement(std::string_view section, FormBounds& bounds) const {
    const TIniSection* found = FindSection(section);
    // Only Left marks a stored placement; a missing Top, Width or Height keeps the value already
    // in bounds.
    if (found == nullptr || !found->ValueExists("Left"))
        return false;
    bounds.Left = found->ReadInteger("Left", bounds.Left);
    bounds.Top = found->ReadInteger("Top", bounds.Top);
    bounds.Width = found->ReadInteger("Width", bounds.Width);
    bounds.Height = found->ReadInteger("Height", bounds.Height);
    return true;
}

void TFastIniFile::WriteFormPlacement(std::string_view section, const FormBounds& bounds) {
    TIniSection& target = SectionForWrite(section);
    target.WriteInteger("Left", bounds.Left);
    target.WriteInteger("Top", bounds.Top);
    target.WriteInteger("Width", bounds.Width);
    target.WriteInteger("Height", bounds.Height);
}

void TFastIniFile::ReadColumnWidths(std::string_view section, std::string_view listName,
                                    std::vector<int>& widths) const {
    const TIniSection* found = FindSection(section);
    if (found == nullptr)
        return;
    // widths gives both the count and the defaults, so a list of 3 columns reads only grid_col1 to
    // grid_col3.
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = found->ReadInteger(ColumnKey(listName, i), widths[i]);
}

void TFastIniFile::WriteColumnWidths(std::string_view section, std::string_view listName,
                                     const std::vector<int>& widths) {
    TIniSection& target = SectionForWrite(section);
    for (size_t i = 0; i < widths.size(); ++i)
        target.WriteInteger(ColumnKey(listName, i), widths[i]);
}

} // namespace velt
