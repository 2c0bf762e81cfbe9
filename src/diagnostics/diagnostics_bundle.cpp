/*
 * Gathers diagnostic material into one tar.gz: an about text, the diagnostic logs, the tail of the
 * exchange log, masked settings files, journal extracts, and the lists of serial ports and
 * printers. WriteDiagnosticsBundle first lists every entry together with a function that makes its
 * content, then makes and adds the entries one by one. It checks the stop flag before each entry,
 * so a stop ends the work between entries and no later entry is computed. Any failure of the
 * archive writer ends the work with the writer's error text. All entries go under one folder named
 * after the local time.
 */
#include "diagnostics/diagnostics_bundle.h"

#include "diagnostics/settings_mask.h"
#include "diagnostics/tar_gz_writer.h"
#include "journal/journal.h"
#include "journal/journal_view.h"
#include "labels/printer_probe.h"
#include "platform/clock.h"
#include "storage/csv_writer.h"
#include "transport/com.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/utsname.h>

namespace velt {

namespace {

// The file's last `limit` bytes at most (all of it when smaller); empty when unreadable.
std::string ReadTail(const std::string& path, size_t limit, bool& readable) {
    // The file is opened at its end so tellg gives its size; a negative tellg counts as 0.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    readable = static_cast<bool>(in);
    if (!readable)
        return {};
    const auto size = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    // Example: a 5000-byte file with a limit of 1000 is read from byte 4000; with SIZE_MAX,
    // reading starts at byte 0.
    const uint64_t start = size > limit ? size - limit : 0;
    in.seekg(static_cast<std::streamoff>(start));
    std::string bytes(static_cast<size_t>(size - start), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The string is trimmed to what was actually read, which matters when the file shrank after
    // its size was taken.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::string BaseName(const std::string& path) {
    // A path without a slash is returned as its own name.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only names longer than ".ini" that end in it are kept; sorting makes the bundle's order
// independent of the directory's order.
std::vector<std::string> SettingsFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0)
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string OsRelease() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // Only the first PRETTY_NAME line counts, and every double quote is removed from its
        // value.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string value = line.substr(12);
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            return value;
        }
    }
    return "unknown";
}

std::string AboutText(const DiagnosticsInput& input) {
    std::ostringstream out;
    const LocalDateTime now = LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.Year, now.Month,
                  now.Day, now.Hour, now.Minute, now.Second);
    out << "Saved: " << stamp << "\n";
    for (const auto& [name, value] : input.About)
        out << name << ": " << value << "\n";
    utsname system{};
    // When uname fails, the kernel line is left out instead of printing empty fields.
    if (::uname(&system) == 0)
        out << "Kernel: " << system.sysname << " " << system.release << " " << system.machine
            << "\n";
    out << "OS: " << OsRelease() << "\n";
    out << "Data folder: " << input.DataFolder << "\n";
    return out.str();
}

std::string SerialPortsText() {
    std::vector<std::string> ports;
    // A list that could not be read is reported differently from an empty one.
    if (!ListPorts(ports))
        return "the system's list of serial ports could not be read\n";
    if (ports.empty())
        return "no serial ports\n";
    std::string text;
    for (const std::string& port : ports)
        text += port + "\n";
    return text;
}

std::string PrinterLine(const PrinterProbe& probe) {
    if (!probe.Error.empty())
        return "CUPS does not answer: " + probe.Error;
    if (!probe.Installed)
        return "none";
    return probe.Name + ": " + (probe.Stopped ? "stopped" : "idle or printing") + ", " +
           (probe.Accepting ? "accepting jobs" : "not accepting jobs");
}

std::string PrintersText() {
    std::string error;
    const std::vector<std::string> names = ListPrinters(error);
    if (!error.empty())
        return "CUPS does not answer: " + error + "\n";
    // The probe with an empty name is printed as the "default" line, before one line for each
    // listed printer.
    std::string text = "default: " + PrinterLine(ProbePrinter("")) + "\n";
    for (const std::string& name : names)
        text += PrinterLine(ProbePrinter(name)) + "\n";
    return text;
}

std::string VerdictsCsv(Journal& journal) {
    std::vector<VerdictEntry> verdicts = journal.Verdicts();
    // Only the last BundleVerdicts entries of the list are kept.
    if (verdicts.size() > BundleVerdicts)
        verdicts.erase(verdicts.begin(), verdicts.end() - BundleVerdicts);
    const std::vector<LabelEntry> labels =
        verdicts.empty() ? std::vector<LabelEntry>{} : journal.Labels(verdicts.front().At);
    std::string csv = CsvLine(JournalCsvHeader());
    for (const VerdictEntry& entry : verdicts)
        csv += CsvLine(JournalCsvFields(entry, labels));
    return csv;
}

std::string JournalSummary(const DiagnosticsInput& input) {
    // Without a journal store only its state text is written, because the unsent count needs the
    // store.
    if (input.JournalStore == nullptr)
        return "Journal: " + input.JournalState + "\n";
    return "Journal: " + input.JournalState +
           "\nUnsent verdicts: " + std::to_string(input.JournalStore->UnsentCount()) + "\n";
}

// The lines of the newest self-check: they share its time.
std::string LastSelfCheck(Journal& journal) {
    const std::vector<SelfCheckEntry> entries = journal.SelfChecks();
    if (entries.empty())
        return "no self-check on record\n";
    // The newest time is found by comparing calendar milliseconds; every entry with exactly that
    // time is then printed, in the journal's order.
    LocalDateTime last = entries.front().At;
    for (const SelfCheckEntry& entry : entries)
        if (CalendarMilliseconds(entry.At) > CalendarMilliseconds(last))
            last = entry.At;
    std::string text = "Self-check of " + ShowSecond(last) + "\n";
    for (const SelfCheckEntry& entry : entries)
        if (entry.At == last)
            text += std::string(entry.Passed ? "passed" : "FAILED") + "  " + entry.Name + "  " +
                    entry.Detail + "\n";
    return text;
}

std::string BundleFolder() {
    const LocalDateTime now = LocalNow();
    char name[64];
    // The trailing slash lets entry names be appended directly to form paths inside the folder.
    std::snprintf(name, sizeof name, "veltmaster-diagnostics-%04d%02d%02d-%02d%02d%02d/", now.Year,
                  now.Month, now.Day, now.Hour, now.Minute, now.Second);
    return name;
}

} // namespace

bool WriteDiagnosticsBundle(const DiagnosticsInput& input, const std::string& fileName,
                            const std::atomic<bool>& stop, std::string& error) {
    TarGzWriter bundle;
    if (!bundle.Open(fileName)) {
        error = bundle.Error();
        return false;
    }
    // The folder name is computed once, so every entry shares one folder even if the clock passes
    // a second during the work.
    const std::string top = BundleFolder();
    // Each entry is made only when its turn comes, so a stop request ends the work early.
    std::vector<std::pair<std::string, std::function<std::string()>>> entries;
    entries.emplace_back("about.txt", [&] { return AboutText(input); });
    // FlushLog is optional and is called right away, while the list is being built, not when the
    // entries are made.
    const std::vector<std::string> logs =
        input.FlushLog ? input.FlushLog() : std::vector<std::string>{};
    for (const std::string& log : logs)
        entries.emplace_back("logs/" + BaseName(log), [log] {
            bool readable = false;
            // Diagnostic logs go into the bundle whole, unlike the exchange log.
            return ReadTail(log, SIZE_MAX, readable);
        });
    const std::string exchangeLog = input.DataFolder + "Velt.log";
    bool exchangeReadable = false;
    // The exchange log is read now, not in its turn, because whether it is readable decides if its
    // entry is listed; only its last BundleExchangeLogBytes bytes are kept.
    std::string exchange = ReadTail(exchangeLog, BundleExchangeLogBytes, exchangeReadable);
    if (exchangeReadable)
        entries.emplace_back("logs/Velt.log", [&] { return std::move(exchange); });
    for (const std::string& name : SettingsFiles(input.DataFolder))
        entries.emplace_back("settings/" + name, [&input, name] {
            bool readable = false;
            // Every settings file passes through MaskSettingsText before entering the bundle; an
            // unreadable file gives an empty entry.
            return MaskSettingsText(ReadTail(input.DataFolder + name, SIZE_MAX, readable));
        });
    entries.emplace_back("journal/summary.txt", [&] { return JournalSummary(input); });
    if (input.JournalStore != nullptr) {
        entries.emplace_back("journal/verdicts.csv",
                             [&] { return VerdictsCsv(*input.JournalStore); });
        entries.emplace_back("journal/self_check.txt",
                             [&] { return LastSelfCheck(*input.JournalStore); });
    }
    // These plain functions are also called only when their turn comes.
    entries.emplace_back("system/serial_ports.txt", SerialPortsText);
    entries.emplace_back("system/printers.txt", PrintersText);

    for (auto& [name, make] : entries) {
        // The flag is read only between entries; an entry that is already being made runs to its
        // end, and the function then returns "interrupted" without calling Close.
        if (stop) {
            error = "interrupted";
            return false;
        }
        // make() runs here, so a stop request waits for the slowest entry in progress, such as the
        // printer queries.
        if (!bundle.Add(top + name, make())) {
            error = bundle.Error();
            return false;
        }
    }
    // Close can fail even after every Add succeeded; that also returns false with the writer's
    // error.
    if (!bundle.Close()) {
        error = bundle.Error();
        return false;
    }
    return true;
}

} // namespace velt
