/*
 * Turns fields into the program's semicolon-terminated CSV lines and writes them through
 * CsvWriter, which records in AllWritten whether every step so far has succeeded.
 */
#include "storage/csv_writer.h"

namespace velt {

std::string CsvField(std::string_view field) {
    if (field.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        // Each quote is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        line += CsvField(field);
        // The separator follows every field, the last one too: {"a","b"} gives "a;b;\r\n".
        line += ';';
    }
    line += "\r\n";
    return line;
}

bool CsvWriter::Create(const std::string& fileName) {
    AllWritten = Out.Open(fileName, FileAccess::Write, FileFlagNormal,
                          FileDisposition::CreateAlways, FileShare::None);
    return AllWritten;
}

bool CsvWriter::WriteLine(const std::vector<std::string>& fields) {
    if (!AllWritten)
        return false;
    const std::string line = CsvLine(fields);
    AllWritten = Out.Write(line.data(), line.size());
    return AllWritten;
}

bool CsvWriter::Close() {
    const bool closed = Out.Close();
    const bool complete = AllWritten && closed;
    // Clearing the flag makes a closed writer refuse lines until Create succeeds again.
    AllWritten = false;
    return complete;
}

} // namespace velt
