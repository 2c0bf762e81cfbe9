#include "labels/printer_probe.h"

#include <cups/cups.h>

#include <cstdlib>

namespace velt {

PrinterProbe ProbePrinter(const std::string& name) {
    PrinterProbe probe;
    probe.Name = name;
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
    if (dest == nullptr) {
        const ipp_status_t status = cupsLastError();
        if (status != IPP_STATUS_OK && status != IPP_STATUS_ERROR_NOT_FOUND)
            probe.Error = cupsLastErrorString();
        return probe;
    }
    probe.Installed = true;
    probe.Name = dest->name;
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    probe.Accepting = accepting == nullptr || std::string(accepting) == "true";
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    probe.Stopped = state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return probe;
}

} // namespace velt
