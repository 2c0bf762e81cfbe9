#pragma once

#include "labels/label_output.h"
#include "labels/label_template.h"
#include "labels/prepared_label.h"

#include <QPainter>
#include <QString>

namespace velt {

// One label template with the operations a label window needs: load and save its file,
// set objects' texts by name, take variable values from a callback, prepare, paint the
// prepared label, print it and export it. Failures leave a message in LastError().
class LabelReport {
public:
    LabelReport(); // holds the built-in design

    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path);
    const QString& LastError() const { return Error; }

    const LabelTemplate& Template() const { return Label; }
    void SetTemplate(LabelTemplate label);

    // False when the template has no object of that name.
    bool SetObjectText(const QString& name, const QString& text);
    void SetValueCallback(LabelValueCallback callback);

    // Fills the variables and encodes the barcodes. False when an object cannot be shown
    // as designed (the prepared label then shows the problem in its place).
    bool Prepare();
    const PreparedLabel& Prepared() const { return Page; }
    // Paints the prepared label; see PaintLabel.
    void Paint(QPainter& painter, double pixelsPerMm) const;

    // Prepares afresh and prints on the chosen printer (see ChooseLabelPrinter). A label
    // whose barcode cannot be encoded is not printed.
    bool Print(const QString& printerName, LabelPrintMode mode = LabelPrintMode::Scale);
    // Prints on a printer set up by the caller, e.g. through a dialog that started from
    // SetUpPrinter. Like ExportPdf it prepares first when anything changed since the last
    // Prepare, and refuses a label whose barcode cannot be encoded.
    bool PrintOn(QPrinter& printer, LabelPrintMode mode = LabelPrintMode::Scale);
    void SetUpPrinter(QPrinter& printer, const QString& printerName) const;
    bool ExportPdf(const QString& path);

private:
    LabelTemplate Label;
    LabelValueCallback Values;
    PreparedLabel Page;
    bool PageIsCurrent = false;
    QString Error;

    bool Fail(const QString& error);
    bool EnsurePrepared();
};

} // namespace velt
