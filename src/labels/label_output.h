#pragma once

#include "labels/prepared_label.h"

#include <QPrinter>
#include <QString>

namespace velt {

enum class LabelPrintMode {
    // The label is scaled onto the printer's sheet, keeping its proportions, and turned
    // by a quarter when the sheet is upright and the label wide, or the other way round.
    Scale,
    Actual // the label is printed at its own size from the sheet's top-left corner
};

// The installed printer a label goes to: the requested one; with none requested the
// template's own printer when it is installed, else the system's default printer.
// Empty, with `error` set, when there is none or the requested one is not installed.
QString ChooseLabelPrinter(const QString& requested, const QString& templatePrinter,
                           QString& error);

// Points a printer at a named queue with the label's page size and no margins; a print
// dialog shown afterwards starts from these settings.
void SetUpLabelPrinter(QPrinter& printer, const LabelPage& page, const QString& printerName);

// The job is handed to the printing system when painting ends.
bool PrintLabel(QPrinter& printer, const PreparedLabel& label, LabelPrintMode mode, QString& error);

bool ExportLabelPdf(const PreparedLabel& label, const QString& path, QString& error);

} // namespace velt
