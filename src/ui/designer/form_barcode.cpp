/*
 * Runs the label-template window. The constructor picks or creates the template file, loads it and
 * fills in the bench's texts, recording any failure in Error; Preview mode also prepares the
 * report for the preview widget. exec either opens the designer, in Design mode or on an error, or
 * shows the window, whose buttons print through a print dialog or reopen the designer and reload
 * the file. DirectPrint prints without a window, and ActiveFormBarcode gives the newest window
 * until it is destroyed.
 */
#include "ui/designer/form_barcode.h"

#include "labels/stand_label_values.h"
#include "labels/template_folder.h"
#include "storage/app_folders.h"
#include "ui/common/form_placement.h"
#include "ui/common/settings_access.h"
#include "ui/designer/label_designer.h"
#include "ui/designer/label_preview.h"
#include "ui/dialogs/form_message.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velt {

namespace {

// Set by every constructor and cleared only by that same window's destructor, so with two windows
// the newer one wins, and destroying it leaves null.
TFormBarcode* Active = nullptr;

// A 48-pixel icon in a button at least 56 pixels high.
QPushButton* BigButton(const char* name, const QString& text, QStyle::StandardPixmap icon,
                       QWidget* parent) {
    auto* button = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    button->setObjectName(name);
    button->setIconSize(QSize(48, 48));
    button->setMinimumHeight(56);
    return button;
}

} // namespace

TFormBarcode* ActiveFormBarcode() {
    return Active;
}

TFormBarcode::TFormBarcode(QWidget* owner, int mode, const QString& ncomp, const QString& barcode,
                           const QString& printer, const QString& templatePath)
    : QDialog(owner), WindowMode(mode), Path(templatePath), PrinterName(printer),
      BarcodeText(barcode), NcompText(ncomp) {
    Active = this;
    setObjectName("FormBarcode");
    setWindowTitle(QStringLiteral("Штрих-код этикетка"));
    setWindowFlag(Qt::Tool);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    setFont(arial);
    resize(500, 294);

    frxPreview1 = new TLabelPreview(this);
    PanelBtn = new QFrame(this);
    PanelBtn->setObjectName("PanelBtn");
    PanelBtn->setFixedHeight(64);
    BitBtnEdit = BigButton("BitBtnEdit", QStringLiteral("Редактирование"),
                           QStyle::SP_FileDialogDetailedView, PanelBtn);
    BitBtnPrint =
        BigButton("BitBtnPrint", QStringLiteral("Печать"), QStyle::SP_DialogSaveButton, PanelBtn);
    auto* buttons = new QHBoxLayout(PanelBtn);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(BitBtnEdit);
    buttons->addWidget(BitBtnPrint, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frxPreview1, 1);
    layout->addWidget(PanelBtn);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TFormBarcode::BitBtnEditClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TFormBarcode::BitBtnPrintClick);

    if (Path.isEmpty()) {
        Path = FreeTemplatePath(QString::fromStdString(DataFolder()));
    }
    // A missing file gets the built-in design written out first, which LoadTemplate then reads; a
    // failed write keeps the report's error and skips loading.
    if (!QFileInfo::exists(Path) && !frxReport1.SaveToFile(Path)) {
        Error = frxReport1.LastError();
    }
    if (Error.isEmpty()) {
        LoadTemplate();
    }
    // Design mode skips preparing, since exec goes straight to the designer.
    if (WindowMode == Preview && Error.isEmpty()) {
        frxReport1.Prepare();
        frxPreview1->SetReport(&frxReport1);
    }
}

TFormBarcode::~TFormBarcode() {
    if (Active == this) {
        Active = nullptr;
    }
}

bool TFormBarcode::LoadTemplate() {
    if (!frxReport1.LoadFromFile(Path)) {
        Error = frxReport1.LastError();
        return false;
    }
    ApplyStandTexts(frxReport1, {BarcodeText, NcompText});
    return true;
}

int TFormBarcode::exec() {
    if (WindowMode == Design || !Error.isEmpty()) {
        BitBtnEditClick(); // shows the error instead when the template cannot be read
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

QString TFormBarcode::PrinterToUse() const {
    // An empty window printer falls back to "Printer" of SETUP, which may itself be empty.
    return PrinterName.isEmpty() ? SetupText("Printer", QString()) : PrinterName;
}

bool TFormBarcode::DirectPrint() {
    if (!Error.isEmpty()) {
        return false;
    }
    // IsBusy is true only for the length of the Print call, as Busy() reports.
    IsBusy = true;
    const bool ok = frxReport1.Print(PrinterToUse(), LabelPrintMode::Scale);
    if (!ok) {
        // The error stays in Error, so later DirectPrint calls return false at once.
        Error = frxReport1.LastError();
    }
    IsBusy = false;
    return ok;
}

void TFormBarcode::BitBtnPrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    frxReport1.SetUpPrinter(printer, PrinterToUse());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted && !frxReport1.PrintOn(printer, LabelPrintMode::Scale)) {
        ShowError(this, frxReport1.LastError(), QStringLiteral("Печать этикетки"));
    }
    // The window closes whether printing ran, failed or was cancelled.
    accept();
}

void TFormBarcode::BitBtnEditClick() {
    if (!Error.isEmpty()) {
        ShowError(this, Error, QStringLiteral("Этикетка"));
        return;
    }
    // The designer runs modally on the current file and template.
    TFormLabelDesigner designer(this, Path, frxReport1.Template());
    designer.exec();
    // The designer saved into the file; show what it holds now.
    if (LoadTemplate()) {
        frxReport1.Prepare();
        frxPreview1->update();
    }
}

void TFormBarcode::showEvent(QShowEvent* event) {
    // Placement is restored before the base class shows the window, so it appears at the saved
    // place.
    RestoreFormPlacement(*this);
    QDialog::showEvent(event);
}

void TFormBarcode::done(int result) {
    // Only a window that was shown has a placement worth saving.
    if (isVisible()) {
        SaveFormPlacement(*this);
    }
    QDialog::done(result);
}

void TFormBarcode::keyPressEvent(QKeyEvent* event) {
    // F3 opens the designer, like the edit button.
    if (event->key() == Qt::Key_F3) {
        BitBtnEditClick();
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}

void TFormBarcode::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Keeps the edit button at half the panel's width; the print button takes the rest through its
    // stretch.
    BitBtnEdit->setFixedWidth(PanelBtn->width() / 2);
}

} // namespace velt
