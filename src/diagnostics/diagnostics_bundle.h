#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velt {

class Journal;

// Everything a maintainer needs to see of a bench, gathered into one file.
struct DiagnosticsInput {
    std::string DataFolder; // ends with "/"
    // Writes out what the diagnostic log holds and names its files, newest first. Called
    // on the bundle's thread: the disk may be slow.
    std::function<std::vector<std::string>()> FlushLog;
    // Lines of "about.txt" the program knows: version, build, toolkit.
    std::vector<std::pair<std::string, std::string>> About;
    // The open journal; null when it could not be opened (JournalState says why).
    Journal* JournalStore = nullptr;
    std::string JournalState;
};

// How many verdicts of the journal go into the bundle, newest last.
inline constexpr size_t BundleVerdicts = 500;
// Of the exchange log only its end goes in: with "Debug" on it grows by a line per byte.
inline constexpr size_t BundleExchangeLogBytes = 4 * 1024 * 1024;

// Writes the bundle as a tar.gz to `fileName`: about.txt (version, build, OS, toolkit),
// logs/ (the diagnostic log and the end of the exchange log "Velt.log"), settings/ (every
// "*.ini" of the data folder, secrets masked), journal/ (the last verdicts in the CSV of
// the Journal tab, the unsent count, the last self-check), system/ (serial ports and
// printers). Stops between entries once `stop` is set. False with `error` when the file
// could not be written.
bool WriteDiagnosticsBundle(const DiagnosticsInput& input, const std::string& fileName,
                            const std::atomic<bool>& stop, std::string& error);

} // namespace velt
