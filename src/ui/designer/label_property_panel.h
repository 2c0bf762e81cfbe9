#pragma once

#include "labels/label_template.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace velt {

// The designer's panel of the selected object's properties: name, text with the list of
// variables to insert, font, alignment, barcode symbology, position and size.
class TLabelPropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit TLabelPropertyPanel(LabelTemplate& label, QWidget* parent = nullptr);

    // -1 shows the page's size.
    void ShowObject(int index);

signals:
    void EditStarting(const QString& key);
    void Edited();

private:
    // Changes the shown object, announcing it first; `key` joins a run of changes of one
    // control into one undo step.
    void Apply(const QString& key, const std::function<void(LabelObject&)>& change);
    void ApplyToPage(const QString& key, double LabelPage::*field, double mm);
    void InsertVariable();
    void RenameObject();

    LabelTemplate& Label;
    int Index = -1;
    bool Filling = false;
    QLineEdit* EditName;
    QPlainTextEdit* MemoText;
    QListWidget* ListVariables;
    QFontComboBox* ComboFont;
    QDoubleSpinBox* SpinFontSize;
    QCheckBox* CheckBold;
    QCheckBox* CheckItalic;
    QComboBox* ComboAlign;
    QComboBox* ComboSymbology;
    QCheckBox* CheckBarcodeText;
    QDoubleSpinBox* SpinLeft;
    QDoubleSpinBox* SpinTop;
    QDoubleSpinBox* SpinWidth;
    QDoubleSpinBox* SpinHeight;
    QDoubleSpinBox* SpinPageWidth;
    QDoubleSpinBox* SpinPageHeight;

    QLabel* LabelKind;
    QGroupBox* GroupText;
    QGroupBox* GroupFont;
    QGroupBox* GroupBarcode;
    QGroupBox* GroupPlace;
    QGroupBox* GroupPage;
};

} // namespace velt
