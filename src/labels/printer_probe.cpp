/*
 * Queries the local CUPS scheduler. ProbePrinter looks up one destination and reads its accepting
 * and state options into a PrinterProbe. ListPrinters gathers the names of all destinations. A
 * not-found status from CUPS counts as absence, not as an error, and each function frees the
 * destinations CUPS allocated before returning.
 */
#include "labels/printer_probe.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>

namespace velt {

PrinterProbe ProbePrinter(const std::string& name) {
    PrinterProbe probe;
    probe.Name = name;
    // An empty name passes null, which makes CUPS return the default destination; probe.Name is
    // then replaced with that destination's real name.
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
    if (dest == nullptr) {
        const ipp_status_t status = cupsLastError();
        // A queue that does not exist leaves Error empty, so callers can tell "not installed" from
        // "CUPS failed".
        if (status != IPP_STATUS_OK && status != IPP_STATUS_ERROR_NOT_FOUND)
            probe.Error = cupsLastErrorString();
        return probe;
    }
    probe.Installed = true;
    probe.Name = dest->name;
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // An absent option counts as accepting; otherwise only the exact text "true" does.
    probe.Accepting = accepting == nullptr || std::string(accepting) == "true";
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    probe.Stopped = state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return probe;
}

std::vector<std::string> ListPrinters(std::string& error) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        if (dests[i].instance == nullptr)
            names.emplace_back(dests[i].name);
    cupsFreeDests(count, dests);
    const ipp_status_t status = cupsLastError();
    // An error is reported only when nothing was found at all.
    if (count == 0 && status != IPP_STATUS_OK && status != IPP_STATUS_ERROR_NOT_FOUND)
        error = cupsLastErrorString();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace velt
