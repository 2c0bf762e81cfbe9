#pragma once

#include "storage/ini_section.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velt {

// A window's position and size, kept free of any widget type.
struct FormBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The program's INI store: reads the whole file at construction, serves reads and writes
// from memory, and writes the whole file back on Save or, when modified, on destruction.
// Bytes are kept as they are, except that a section that is not valid UTF-8 is read as
// Windows-1251 (the old bench's files) and so written back in UTF-8, the old file kept
// once as "*.cp1251.bak". The file is made and kept mode 0600: it holds passwords.
// An empty section name means "NONAMED" everywhere. Not thread-safe.
class TFastIniFile {
public:
    // Loads the file at once unless `deferLoad`. A missing file is created empty.
    explicit TFastIniFile(std::string fileName, bool deferLoad = false);
    // Saves when modified.
    ~TFastIniFile();
    TFastIniFile(const TFastIniFile&) = delete;
    TFastIniFile& operator=(const TFastIniFile&) = delete;

    // Writes the whole store, modified or not, to a temporary file beside the target,
    // flushes it to the disk and renames it over the target, so that a failure at any
    // point leaves the old file intact. False on failure; the content and Modified stay.
    // A process killed while saving leaves its temporary file; the next save removes it.
    bool Save();
    // errno of the last failed Save, 0 after a successful one.
    int LastSaveError() const { return SaveError; }

    const std::string& GetFileName() const { return FileName; }
    bool IsModified() const { return Modified; }

    TIniSection* FindSection(std::string_view name);
    const TIniSection* FindSection(std::string_view name) const;
    // Null when the index is negative or past the end.
    const TIniSection* SectionByIndex(int index) const;
    int SectionCount() const { return static_cast<int>(Sections.size()); }
    bool SectionExists(std::string_view name) const { return FindSection(name) != nullptr; }
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Removes the first section of that name; Modified only when one was removed.
    void EraseSection(std::string_view name);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Every write sets Modified, even when the value does not change, and creates the
    // section at the end when missing. Nothing reaches the disk before Save.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Keys "Left", "Top", "Width", "Height". The read changes nothing unless the section
    // exists and has "Left"; each missing key keeps the current value. True when read.
    bool ReadFormPlacement(std::string_view section, FormBounds& bounds) const;
    void WriteFormPlacement(std::string_view section, const FormBounds& bounds);
    // The same, in the section named after the window's object name (e.g. "FormSetup").
    bool ReadForm(std::string_view formName, FormBounds& bounds) const {
        return ReadFormPlacement(formName, bounds);
    }
    void WriteForm(std::string_view formName, const FormBounds& bounds) {
        WriteFormPlacement(formName, bounds);
    }

    // Column i (from 0) of the list view `listName` is kept under the key
    // "<listName>_col<i+1>". `widths` holds the current widths on entry (the defaults)
    // and the stored ones on return; nothing changes when the section is missing.
    void ReadColumnWidths(std::string_view section, std::string_view listName,
                          std::vector<int>& widths) const;
    void WriteColumnWidths(std::string_view section, std::string_view listName,
                           const std::vector<int>& widths);

private:
    void Load();
    TIniSection& SectionForWrite(std::string_view name);

    std::string FileName;
    std::vector<std::unique_ptr<TIniSection>> Sections;
    bool Modified = false;
    int SaveError = 0;
};

} // namespace velt
