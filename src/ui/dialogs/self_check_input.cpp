#include "ui/dialogs/self_check_input.h"

#include "journal/journal.h"
#include "labels/label_report_list.h"
#include "storage/app_folders.h"
#include "ui/common/server_request.h"
#include "ui/common/settings_access.h"

#include <algorithm>

namespace velt {

SelfCheckInput ReadSelfCheckInput(bool linkOnline, bool linkOpen, Journal* journal) {
    SelfCheckInput input;
    input.Link.Online = linkOnline;
    input.Link.Open = linkOpen;
    const LinkSettings link = ReadLinkSettings();
    input.Link.UseTcp = link.UseTcp;
    input.Link.TcpHost = link.TcpHost;
    input.Link.TcpPort = link.TcpPort;
    input.Link.Device = link.Device;

    // A template without its own printer prints on the default label printer, and
    // without that on the system's default queue.
    const std::string labelPrinter = SetupText("Printer", QString()).toStdString();
    for (int i = 0; i < PrintableLabels.Count(); ++i) {
        const std::string& own = PrintableLabels.At(i)->PRN;
        const std::string printer = own.empty() ? labelPrinter : own;
        if (std::find(input.Printers.begin(), input.Printers.end(), printer) ==
            input.Printers.end())
            input.Printers.push_back(printer);
    }
    input.Server = ReadServerConfig();
    input.DataFolder = DataFolder();
    if (journal != nullptr) {
        // Counted now, on the UI thread: the journal may be gone before the runner asks.
        const int waiting = journal->UnsentCount();
        input.JournalWaiting = [waiting] { return waiting; };
    }
    return input;
}

} // namespace velt
