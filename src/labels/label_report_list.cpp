/*
 * Keeps the global list PrintableLabels, whose entries pair the path given to Set with a printer
 * string, and stores it as INI sections REP0, REP1 and so on, each with FN and PRN keys. Set keeps
 * paths unique: it updates an existing entry's printer or appends a new entry. Load reads sections
 * in order until the first missing number and skips paths that are no longer regular files. Save
 * writes one section per entry under the same numbering.
 */
#include "labels/label_report_list.h"

#include "storage/app_folders.h"
#include "storage/fast_ini_file.h"

#include <filesystem>
#include <system_error>

namespace velt {

LABEL_REPORT_LIST PrintableLabels;

namespace {

// Index 3 gives "REP3".
std::string SectionName(int index) {
    return "REP" + std::to_string(index);
}

bool TemplateFileExists(const std::string& path) {
    std::error_code error;
    // The error_code overload returns false instead of throwing, so an empty or unreadable path
    // counts as a missing file.
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string PrintableLabelsFileName() {
    return DataFolder() + "Reports.ini";
}

void LABEL_REPORT_LIST::Clear() {
    Items.clear();
}

LABEL_REPORT* LABEL_REPORT_LIST::At(int index) const {
    // Any out-of-range index, including IndexOf's -1, gives nullptr, so Find, Delete and Remove do
    // nothing for an unknown path.
    return index < 0 || index >= Count() ? nullptr : Items[index].get();
}

int LABEL_REPORT_LIST::IndexOf(const std::string& path) const {
    for (int i = 0; i < Count(); ++i) {
        // Paths are compared as exact strings, so two spellings of the same file make two entries.
        if (Items[i]->FN == path) {
            return i;
        }
    }
    return -1;
}

LABEL_REPORT* LABEL_REPORT_LIST::Find(const std::string& path) const {
    return At(IndexOf(path));
}

void LABEL_REPORT_LIST::Delete(int index) {
    if (At(index)) {
        Items.erase(Items.begin() + index);
    }
}

void LABEL_REPORT_LIST::Remove(const std::string& path) {
    Delete(IndexOf(path));
}

LABEL_REPORT* LABEL_REPORT_LIST::Set(const std::string& path, const std::string& printer) {
    LABEL_REPORT* entry = Find(path);
    if (!entry) {
        // Items are held through unique_ptr, so a returned pointer stays valid as later Set calls
        // grow the vector, until that entry is deleted or the list cleared.
        Items.push_back(std::make_unique<LABEL_REPORT>(LABEL_REPORT{path, {}}));
        entry = Items.back().get();
    }
    entry->PRN = printer;
    return entry;
}

void LABEL_REPORT_LIST::Load(const std::string& fileName) {
    TFastIniFile ini(fileName);
    Clear();
    // A gap in the numbering ends the read. Skipped files leave no holes in the list, so the next
    // Save renumbers the entries from REP0.
    for (int i = 0; ini.SectionExists(SectionName(i)); ++i) {
        const std::string section = SectionName(i);
        const std::string path = ini.ReadString(section, "FN", "");
        if (TemplateFileExists(path)) {
            Set(path, ini.ReadString(section, "PRN", ""));
        }
    }
}

bool LABEL_REPORT_LIST::Save(const std::string& fileName, int& error) const {
    TFastIniFile ini(fileName, true);
    for (int i = 0; i < Count(); ++i) {
        const std::string section = SectionName(i);
        // Each section is erased before writing, so no stale keys from an earlier save remain in
        // it.
        ini.EraseSection(section);
        ini.WriteString(section, "FN", Items[i]->FN);
        ini.WriteString(section, "PRN", Items[i]->PRN);
    }
    const bool saved = ini.Save();
    // `error` is set from the INI file whether or not the save succeeded.
    error = ini.LastSaveError();
    return saved;
}

} // namespace velt
