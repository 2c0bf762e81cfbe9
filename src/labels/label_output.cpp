/*
 * Sends a prepared label to a printer or a PDF file. Both paths give the device a page exactly the
 * label's size in millimetres with no margins, open a QPainter on it and call PaintOnSheet.
 * PaintOnSheet derives device pixels per millimetre from the resolution and, in Scale mode, turns
 * and fits the label to the sheet before calling PaintLabel. PDF export always uses Actual mode at
 * a fixed resolution.
 */
#include "labels/label_output.h"

#include "labels/label_painter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>

#include <algorithm>

namespace velt {

namespace {

// One value serves both as the writer's resolution and as the dpi passed to PaintOnSheet, so
// millimetres map to the PDF's own pixels.
constexpr int PdfResolution = 1200;

QPageLayout LabelPageLayout(const LabelPage& page) {
    // ExactMatch keeps the custom millimetre size instead of letting Qt snap it to a nearby
    // standard paper size.
    const QPageSize size(QSizeF(page.WidthMm, page.HeightMm), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

void PaintOnSheet(QPainter& painter, const PreparedLabel& label, QSizeF sheetPixels, double dpi,
                  LabelPrintMode mode) {
    // There are 25.4 mm to an inch, so 300 dpi gives about 11.81 pixels per mm.
    double pixelsPerMm = dpi / 25.4;
    const QSizeF labelMm(label.Page.WidthMm, label.Page.HeightMm);
    if (mode == LabelPrintMode::Scale) {
        // A label roll loaded the other way round: turn the label instead of shrinking it.
        const bool swap =
            (labelMm.width() > labelMm.height()) != (sheetPixels.width() > sheetPixels.height()) &&
            labelMm.width() != labelMm.height() && sheetPixels.width() != sheetPixels.height();
        // The painter moves to the sheet's right edge and turns a quarter clockwise, so the
        // label's x axis runs down the sheet. The sheet size is transposed so that the fitting
        // below works in the turned frame.
        if (swap) {
            painter.translate(sheetPixels.width(), 0);
            painter.rotate(90);
            sheetPixels.transpose();
        }
        // The smaller of the two sheet-to-label ratios is used, so the whole label fits. For a
        // 70×40 mm label on a 1000×1000 px sheet at 10 px/mm, the ratios are 1000/700 and
        // 1000/400, which gives about 14.29 px/mm. The centring below then offsets it by 0 px
        // horizontally and by about 214 px vertically.
        pixelsPerMm *= std::min(sheetPixels.width() / (labelMm.width() * pixelsPerMm),
                                sheetPixels.height() / (labelMm.height() * pixelsPerMm));
        painter.translate((sheetPixels.width() - labelMm.width() * pixelsPerMm) / 2,
                          (sheetPixels.height() - labelMm.height() * pixelsPerMm) / 2);
    }
    PaintLabel(painter, label, pixelsPerMm);
}

} // namespace

QString ChooseLabelPrinter(const QString& requested, const QString& templatePrinter,
                           QString& error) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // A requested printer that is not installed is an error and never falls back to another
    // printer.
    if (!requested.isEmpty()) {
        if (installed.contains(requested)) {
            return requested;
        }
        error = QString("Принтер «%1» не найден").arg(requested);
        return {};
    }
    // The template's printer is skipped without an error when it is not installed.
    if (!templatePrinter.isEmpty() && installed.contains(templatePrinter)) {
        return templatePrinter;
    }
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // The empty default name is still returned, and the caller sees the failure through the empty
    // result.
    if (fallback.isEmpty()) {
        error = "Нет принтера по умолчанию";
    }
    return fallback;
}

void SetUpLabelPrinter(QPrinter& printer, const LabelPage& page, const QString& printerName) {
    printer.setPrinterName(printerName);
    // With full page on, the painter's origin is the paper's corner rather than the printable
    // area's, so the label is placed from the paper edge.
    printer.setFullPage(true);
    printer.setPageLayout(LabelPageLayout(page));
}

bool PrintLabel(QPrinter& printer, const PreparedLabel& label, LabelPrintMode mode,
                QString& error) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QString("Не удалось начать печать на принтере «%1»").arg(printer.printerName());
        return false;
    }
    // The paper rectangle in device pixels and the printer's resolution are in the same units that
    // PaintOnSheet scales with.
    PaintOnSheet(painter, label, printer.paperRect(QPrinter::DevicePixel).size(),
                 printer.resolution(), mode);
    // For a printer, ending the painter is when the job is handed over, so a failure here means
    // the label did not reach it.
    if (!painter.end()) {
        error = QString("Не удалось передать этикетку на принтер «%1»").arg(printer.printerName());
        return false;
    }
    return true;
}

bool ExportLabelPdf(const PreparedLabel& label, const QString& path, QString& error) {
    QFile file(path);
    // The file is opened here, before any painting, so that a path that cannot be written is
    // reported with the file's own error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QString("Не удалось создать файл «%1»: %2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter writer(&file);
    writer.setResolution(PdfResolution);
    writer.setPageLayout(LabelPageLayout(label.Page));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QString("Не удалось записать файл «%1»").arg(path);
        return false;
    }
    PaintOnSheet(painter, label, QSizeF(writer.width(), writer.height()), PdfResolution,
                 LabelPrintMode::Actual);
    // The painter is ended before the file is closed, so the whole PDF is written. Write errors
    // are then read from the file itself.
    painter.end();
    file.close();
    if (file.error() != QFileDevice::NoError) {
        error = QString("Не удалось записать файл «%1»: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace velt
