/*
 * Links a label template to its prepared page and its outputs. Changing the template, an object's
 * text or the value callback marks the page stale. Prepare always rebuilds the page with
 * PrepareLabel; PrintOn and ExportPdf rebuild it only when it is stale, while Print always
 * rebuilds. Each failure goes through Fail, which stores the message for LastError and returns
 * false so that it can end an `||` chain.
 */
#include "labels/label_report.h"

#include "labels/builtin_label.h"
#include "labels/label_painter.h"
#include "labels/label_template_file.h"
#include "platform/diag_log.h"

namespace velt {

namespace {

// Every print job's outcome is a line of the diagnostic log; returns `printed`.
bool LogPrint(const QString& printer, bool printed, const QString& error) {
    // The printer name is quoted so that an empty name still shows in the log line.
    const std::string where = QStringLiteral("\"%1\"").arg(printer).toStdString();
    if (printed)
        LogInfo(LogLabels, "label printed on " + where);
    else
        LogWarning(LogLabels, "label not printed on " + where + ": " + error.toStdString());
    return printed;
}

} // namespace

LabelReport::LabelReport() : Label(BuiltInLabelTemplate()) {}

bool LabelReport::Fail(const QString& error) {
    Error = error;
    return false;
}

bool LabelReport::LoadFromFile(const QString& path) {
    LabelTemplate loaded;
    QString error;
    if (!LoadLabelTemplateFile(path, loaded, error)) {
        return Fail(error);
    }
    // Only a successful load replaces the template; on failure the current one and its page stay
    // as they were.
    SetTemplate(std::move(loaded));
    return true;
}

bool LabelReport::SaveToFile(const QString& path) {
    QString error;
    // Fail runs only when saving returns false, and it keeps the expression false.
    return SaveLabelTemplateFile(Label, path, error) || Fail(error);
}

void LabelReport::SetTemplate(LabelTemplate label) {
    Label = std::move(label);
    // The prepared page is emptied too, so Prepared() never shows objects of the previous
    // template.
    Page = PreparedLabel{};
    PageIsCurrent = false;
}

void LabelReport::SetValueCallback(LabelValueCallback callback) {
    Values = std::move(callback);
    PageIsCurrent = false;
}

bool LabelReport::SetObjectText(const QString& name, const QString& text) {
    LabelObject* object = Label.Find(name);
    if (!object) {
        return false;
    }
    object->Text = text;
    PageIsCurrent = false;
    return true;
}

bool LabelReport::Prepare() {
    Page = PrepareLabel(Label, Values);
    PageIsCurrent = true;
    // The page is kept and marked current even when it has errors, so a preview can show the
    // problems in place; the messages are joined one per line.
    return Page.Errors.isEmpty() || Fail(Page.Errors.join('\n'));
}

bool LabelReport::EnsurePrepared() {
    if (!PageIsCurrent) {
        return Prepare();
    }
    // A current page that has errors fails again and sets Error once more.
    return Page.Errors.isEmpty() || Fail(Page.Errors.join('\n'));
}

void LabelReport::Paint(QPainter& painter, double pixelsPerMm) const {
    PaintLabel(painter, Page, pixelsPerMm);
}

void LabelReport::SetUpPrinter(QPrinter& printer, const QString& printerName) const {
    SetUpLabelPrinter(printer, Label.Page, printerName);
}

bool LabelReport::Print(const QString& printerName, LabelPrintMode mode) {
    if (!Prepare()) {
        // A failed Prepare has already set Error, which is logged as it is.
        return LogPrint(printerName, false, Error);
    }
    QString error;
    const QString printer = ChooseLabelPrinter(printerName, Label.Printer, error);
    if (printer.isEmpty()) {
        Fail(error);
        return LogPrint(printerName, false, error);
    }
    // A printer that cannot be chosen is logged under the requested name, which may be empty.
    QPrinter device(QPrinter::HighResolution);
    SetUpPrinter(device, printer);
    // Prepare has just marked the page current, so PrintOn does not prepare it a second time.
    return PrintOn(device, mode);
}

bool LabelReport::PrintOn(QPrinter& printer, LabelPrintMode mode) {
    if (!EnsurePrepared()) {
        return LogPrint(printer.printerName(), false, Error);
    }
    QString error;
    // Every outcome is logged with the name the printer object reports, and `error` stays empty
    // when printing succeeds.
    const bool printed = PrintLabel(printer, Page, mode, error) || Fail(error);
    return LogPrint(printer.printerName(), printed, error);
}

bool LabelReport::ExportPdf(const QString& path) {
    if (!EnsurePrepared()) {
        return false;
    }
    QString error;
    return ExportLabelPdf(Page, path, error) || Fail(error);
}

} // namespace velt
