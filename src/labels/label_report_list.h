#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velt {

// One label template marked for printing.
struct LABEL_REPORT {
    std::string FN;  // full path of the template file
    std::string PRN; // printer; empty means the default label printer
};

// The marked templates in insertion order, FN unique (letter case counts).
class LABEL_REPORT_LIST {
public:
    void Clear();
    int Count() const { return static_cast<int>(Items.size()); }
    // Null when the position is negative or not below the count.
    LABEL_REPORT* At(int index) const;
    int IndexOf(const std::string& path) const;
    LABEL_REPORT* Find(const std::string& path) const;
    void Delete(int index);
    void Remove(const std::string& path);
    // Finds the entry of that path or appends one, and sets its printer.
    LABEL_REPORT* Set(const std::string& path, const std::string& printer);

    // Sections "REP0", "REP1"... with the keys "FN" and "PRN". Loading stops at the
    // first missing section and skips entries whose files are gone.
    void Load(const std::string& fileName);
    // Replaces the file completely; an empty list leaves an empty file, so that
    // templates unmarked by the operator stay unmarked. False with the errno in `error`
    // when the file could not be written.
    bool Save(const std::string& fileName, int& error) const;

private:
    std::vector<std::unique_ptr<LABEL_REPORT>> Items;
};

// The one process-wide list, kept in "Reports.ini" of the data folder.
extern LABEL_REPORT_LIST PrintableLabels;
std::string PrintableLabelsFileName();

} // namespace velt
