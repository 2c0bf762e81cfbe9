#pragma once

#include "storage/file.h"

#include <string>
#include <string_view>
#include <vector>

namespace velt {

// The program's CSV layout: ";" after every field, CR LF after every line, header first.
// A field holding ";", a double quote, CR or LF is quoted with its quotes doubled (RFC 4180);
// every other field is written as it is, so plain exports keep the unquoted layout.
std::string CsvField(std::string_view field);
std::string CsvLine(const std::vector<std::string>& fields);

// Writes a CSV file line by line through TFile. The file is created (replacing an old one)
// without sharing. Once a write fails, later lines are not written and Close reports it.
class CsvWriter {
public:
    bool Create(const std::string& fileName);
    bool WriteLine(const std::vector<std::string>& fields);
    // True when the file was created, every line was written and the close succeeded.
    bool Close();
    const TFile& File() const { return Out; }

private:
    TFile Out;
    bool AllWritten = false;
};

} // namespace velt
