#pragma once

#include <string>
#include <vector>

namespace velt {

// A print queue as CUPS reports it.
struct PrinterProbe {
    bool Installed = false;
    bool Accepting = false; // takes new jobs
    bool Stopped = false;   // holds its jobs instead of printing them
    std::string Name;       // the queue asked for, or the system's default queue
    std::string Error;      // why it is not known, e.g. CUPS not running
};

// Asks CUPS about the queue `name`; an empty name means the system's default queue.
PrinterProbe ProbePrinter(const std::string& name);

// The names of every print queue CUPS knows, sorted; empty with `error` set when CUPS
// does not answer.
std::vector<std::string> ListPrinters(std::string& error);

} // namespace velt
