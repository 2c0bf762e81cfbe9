#pragma once

#include "labels/label_report.h"

#include <QDialog>
#include <QString>

class QFrame;
class QPushButton;

namespace velt {

class TLabelPreview;

// The template window: a preview of one label template filled with a sample or the
// board's serial number, the designer on it, and printing it.
class TFormBarcode : public QDialog {
    Q_OBJECT
public:
    enum Mode { Preview = 0, Design = 1 };

    // An empty path makes a new template from the built-in design under the first free
    // name "Этикетка N"; a path whose file is missing gets the built-in design too.
    TFormBarcode(QWidget* owner, int mode, const QString& ncomp, const QString& barcode,
                 const QString& printer, const QString& templatePath);
    ~TFormBarcode() override;

    // Design mode opens the designer and returns when it closes, without showing the
    // window itself.
    int exec() override;

    // Prints on the window's printer, else on the default label printer ("Printer" of
    // "SETUP"), else on the template's own. False with LastError() on failure.
    bool DirectPrint();
    // Why the template could not be loaded, created or printed; empty when it could.
    const QString& LastError() const { return Error; }
    const QString& TemplatePath() const { return Path; }
    bool Busy() const { return IsBusy; }

    // The loaded template with the bench's texts, as last prepared for the preview.
    const LabelReport& Report() const { return frxReport1; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BitBtnPrintClick();
    void BitBtnEditClick();
    // Loads the template file and fills in the bench's texts.
    bool LoadTemplate();
    QString PrinterToUse() const;

    LabelReport frxReport1;
    TLabelPreview* frxPreview1;
    QFrame* PanelBtn;
    QPushButton* BitBtnEdit;
    QPushButton* BitBtnPrint;

    int WindowMode;
    QString Path;
    QString PrinterName;
    QString BarcodeText;
    QString NcompText;
    bool IsBusy = false;
    QString Error;
};

// The template window that exists at the moment, or null.
TFormBarcode* ActiveFormBarcode();

} // namespace velt
