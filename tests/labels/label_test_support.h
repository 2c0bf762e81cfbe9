#pragma once

#include "labels/label_report.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace velt::test {

// Creates the one QGuiApplication of the test program (fonts, PDF writer, printers).
void EnsureGuiApp();

// Runs a program to its end (at most 30 s); its exit code, or -1 when it did not run.
// `output` receives what it printed on its standard output.
int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr);

// The first page of a PDF as an image at `dpi`; null when pdftoppm fails.
QImage RasterisePdf(const QString& pdfPath, int dpi = 300);

// Size in millimetres of the box around the dark pixels of a page rasterised at `dpi`.
QSizeF DarkSizeMm(const QImage& page, int dpi = 300);

// Rasterises the first page of a PDF at 300 dpi and returns what zbarimg decodes on it.
QStringList DecodeBarcodesInPdf(const QString& pdfPath);

QImage RenderPrepared(const LabelReport& report, double pixelsPerMm = 8);

} // namespace velt::test
