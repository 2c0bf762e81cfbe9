/*
 * Shows and edits one object of a template shared by reference, or the page size when no object is
 * selected. ShowObject fills the widgets from the template with Filling set, so their change
 * signals, which are all wired to Apply, ApplyToPage or RenameObject, do not write the values
 * back. Every user change emits EditStarting with a key, changes the template in place and then
 * emits Edited. Keyed changes such as text, font size, position and page size let a run of the
 * same change form one undo step, while an empty key makes each change its own step.
 */
#include "ui/designer/label_property_panel.h"

#include "labels/barcode_symbol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velt {

namespace {

// The symbology combo box lists these in this order, and both ShowObject and the change handler
// map between combo index and entry by this order.
constexpr BarcodeSymbology Symbologies[] = {
    BarcodeSymbology::Code39, BarcodeSymbology::Code128, BarcodeSymbology::Ean13,
    BarcodeSymbology::Interleaved2of5, BarcodeSymbology::QrCode};

// Any value outside the listed kinds gets an empty title.
QString KindTitle(LabelObjectKind kind) {
    switch (kind) {
    case LabelObjectKind::Memo:
        return QStringLiteral("Текст");
    case LabelObjectKind::Barcode:
        return QStringLiteral("Штрих-код");
    case LabelObjectKind::Line:
        return QStringLiteral("Линия");
    case LabelObjectKind::Rectangle:
        return QStringLiteral("Прямоугольник");
    case LabelObjectKind::Picture:
        return QStringLiteral("Рисунок");
    }
    return {};
}

// Millimetre spin boxes from minimum up to 1000 in 0.5 steps. Positions start at -1000 so an
// object can sit partly off the label, sizes start at 0, and the page size starts at 5.
QDoubleSpinBox* MmSpin(const char* name, double minimum) {
    auto* spin = new QDoubleSpinBox;
    spin->setObjectName(name);
    spin->setRange(minimum, 1000);
    spin->setDecimals(1);
    spin->setSingleStep(0.5);
    spin->setSuffix(QStringLiteral(" мм"));
    return spin;
}

} // namespace

TLabelPropertyPanel::TLabelPropertyPanel(LabelTemplate& label, QWidget* parent)
    : QWidget(parent), Label(label) {
    setObjectName("PropertyPanel");
    LabelKind = new QLabel;
    LabelKind->setStyleSheet("font-weight: bold");
    EditName = new QLineEdit;
    EditName->setObjectName("EditName");
    EditName->setToolTip(QStringLiteral(
        "Имя объекта. Объекты «BarCode», «BarCode1»...«BarCode4» получают серийный номер "
        "платы, «BarCodeNComp» — номер заказа."));

    GroupText = new QGroupBox(QStringLiteral("Текст"));
    MemoText = new QPlainTextEdit;
    MemoText->setObjectName("MemoText");
    MemoText->setMinimumHeight(56);
    MemoText->setMaximumHeight(70);
    ListVariables = new QListWidget;
    ListVariables->setObjectName("ListVariables");
    ListVariables->setMinimumHeight(90);
    ListVariables->setMaximumHeight(110);
    ListVariables->setToolTip(QStringLiteral("Двойной щелчок вставляет переменную в текст"));
    auto* insert = new QPushButton(QStringLiteral("Вставить переменную"));
    insert->setObjectName("ButtonInsertVariable");
    auto* textLayout = new QVBoxLayout(GroupText);
    textLayout->addWidget(MemoText);
    textLayout->addWidget(new QLabel(QStringLiteral("Переменные:")));
    textLayout->addWidget(ListVariables);
    textLayout->addWidget(insert);

    GroupFont = new QGroupBox(QStringLiteral("Шрифт"));
    ComboFont = new QFontComboBox;
    ComboFont->setObjectName("ComboFont");
    SpinFontSize = new QDoubleSpinBox;
    SpinFontSize->setObjectName("SpinFontSize");
    SpinFontSize->setRange(4, 400);
    SpinFontSize->setDecimals(0);
    SpinFontSize->setSuffix(QStringLiteral(" пикс."));
    CheckBold = new QCheckBox(QStringLiteral("Жирный"));
    CheckBold->setObjectName("CheckBold");
    CheckItalic = new QCheckBox(QStringLiteral("Курсив"));
    CheckItalic->setObjectName("CheckItalic");
    ComboAlign = new QComboBox;
    ComboAlign->setObjectName("ComboAlign");
    ComboAlign->addItems(
        {QStringLiteral("Слева"), QStringLiteral("По центру"), QStringLiteral("Справа")});
    auto* fontLayout = new QFormLayout(GroupFont);
    fontLayout->addRow(ComboFont);
    fontLayout->addRow(QStringLiteral("Размер"), SpinFontSize);
    fontLayout->addRow(CheckBold, CheckItalic);
    fontLayout->addRow(QStringLiteral("Выравнивание"), ComboAlign);

    GroupBarcode = new QGroupBox(QStringLiteral("Штрих-код"));
    ComboSymbology = new QComboBox;
    ComboSymbology->setObjectName("ComboSymbology");
    for (BarcodeSymbology symbology : Symbologies) {
        ComboSymbology->addItem(SymbologyTitle(symbology));
    }
    CheckBarcodeText = new QCheckBox(QStringLiteral("Текст под штрихами"));
    CheckBarcodeText->setObjectName("CheckBarcodeText");
    auto* barcodeLayout = new QFormLayout(GroupBarcode);
    barcodeLayout->addRow(QStringLiteral("Тип"), ComboSymbology);
    barcodeLayout->addRow(CheckBarcodeText);

    GroupPlace = new QGroupBox(QStringLiteral("Положение"));
    SpinLeft = MmSpin("SpinLeft", -1000);
    SpinTop = MmSpin("SpinTop", -1000);
    SpinWidth = MmSpin("SpinWidth", 0);
    SpinHeight = MmSpin("SpinHeight", 0);
    auto* placeLayout = new QFormLayout(GroupPlace);
    placeLayout->addRow(QStringLiteral("Слева"), SpinLeft);
    placeLayout->addRow(QStringLiteral("Сверху"), SpinTop);
    placeLayout->addRow(QStringLiteral("Ширина"), SpinWidth);
    placeLayout->addRow(QStringLiteral("Высота"), SpinHeight);

    GroupPage = new QGroupBox(QStringLiteral("Этикетка"));
    SpinPageWidth = MmSpin("SpinPageWidth", 5);
    SpinPageHeight = MmSpin("SpinPageHeight", 5);
    auto* pageLayout = new QFormLayout(GroupPage);
    pageLayout->addRow(QStringLiteral("Ширина"), SpinPageWidth);
    pageLayout->addRow(QStringLiteral("Высота"), SpinPageHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // Groups appear and disappear with the kind of object: the scroll area must follow.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* nameRow = new QFormLayout;
    nameRow->addRow(LabelKind);
    nameRow->addRow(QStringLiteral("Имя"), EditName);
    layout->addLayout(nameRow);
    layout->addWidget(GroupText);
    layout->addWidget(GroupFont);
    layout->addWidget(GroupBarcode);
    layout->addWidget(GroupPlace);
    layout->addWidget(GroupPage);
    layout->addStretch(1);

    // The name is taken on editingFinished rather than per keystroke, so a duplicate is checked
    // and rejected only once typing ends.
    connect(EditName, &QLineEdit::editingFinished, this, &TLabelPropertyPanel::RenameObject);
    // Every keystroke changes the text, but the shared "text" key merges a run of typing into one
    // undo step.
    connect(MemoText, &QPlainTextEdit::textChanged, this, [this] {
        Apply("text", [this](LabelObject& o) { o.Text = MemoText->toPlainText(); });
    });
    connect(ListVariables, &QListWidget::itemDoubleClicked, this,
            &TLabelPropertyPanel::InsertVariable);
    connect(insert, &QPushButton::clicked, this, &TLabelPropertyPanel::InsertVariable);
    // The font is captured by reference safely because Apply runs the change at once, before the
    // signal returns.
    connect(ComboFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        Apply({}, [&font](LabelObject& o) { o.Font.Family = font.family(); });
    });
    connect(SpinFontSize, &QDoubleSpinBox::valueChanged, this,
            [this](double size) { Apply("size", [size](LabelObject& o) { o.Font.Size = size; }); });
    connect(CheckBold, &QCheckBox::toggled, this,
            [this](bool on) { Apply({}, [on](LabelObject& o) { o.Font.Bold = on; }); });
    connect(CheckItalic, &QCheckBox::toggled, this,
            [this](bool on) { Apply({}, [on](LabelObject& o) { o.Font.Italic = on; }); });
    connect(ComboAlign, &QComboBox::currentIndexChanged, this, [this](int i) {
        Apply({}, [i](LabelObject& o) { o.HAlign = static_cast<LabelHAlign>(i); });
    });
    connect(ComboSymbology, &QComboBox::currentIndexChanged, this, [this](int i) {
        Apply({}, [i](LabelObject& o) { o.Barcode.Symbology = Symbologies[i]; });
    });
    connect(CheckBarcodeText, &QCheckBox::toggled, this,
            [this](bool on) { Apply({}, [on](LabelObject& o) { o.Barcode.ShowText = on; }); });
    // Wires a position spin box to a QRectF member setter under its own key. moveLeft and moveTop
    // shift the rectangle and keep its size, while setWidth and setHeight keep the top-left
    // corner. The millimetres are multiplied by ReportUnitsPerMm, so 10 mm stores 10 ×
    // ReportUnitsPerMm.
    auto place = [this](QDoubleSpinBox* spin, const char* key, void (QRectF::*set)(qreal)) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, key, set](double mm) {
            Apply(key, [mm, set](LabelObject& o) { (o.Bounds.*set)(mm * ReportUnitsPerMm); });
        });
    };
    place(SpinLeft, "left", &QRectF::moveLeft);
    place(SpinTop, "top", &QRectF::moveTop);
    place(SpinWidth, "width", &QRectF::setWidth);
    place(SpinHeight, "height", &QRectF::setHeight);
    connect(SpinPageWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double mm) { ApplyToPage("pageWidth", &LabelPage::WidthMm, mm); });
    connect(SpinPageHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double mm) { ApplyToPage("pageHeight", &LabelPage::HeightMm, mm); });
    // The panel starts in the page view, with no object.
    ShowObject(-1);
}

// Any index without an object, -1 included, shows the page group instead of the object groups. The
// page spins and the variable list, which skips nameless variables, are refilled on every call.
// Hidden groups are filled for any object too, so they hold its values when they appear.
void TLabelPropertyPanel::ShowObject(int index) {
    Index = index;
    Filling = true;
    const LabelObject* object = index >= 0 && index < static_cast<int>(Label.Objects.size())
                                    ? &Label.Objects[index]
                                    : nullptr;
    LabelKind->setText(object ? KindTitle(object->Kind)
                              : QStringLiteral("Выберите объект на этикетке"));
    EditName->setEnabled(object != nullptr);
    GroupPlace->setVisible(object != nullptr);
    GroupPage->setVisible(object == nullptr);
    SpinPageWidth->setValue(Label.Page.WidthMm);
    SpinPageHeight->setValue(Label.Page.HeightMm);
    const bool hasText = object && (object->Kind == LabelObjectKind::Memo ||
                                    object->Kind == LabelObjectKind::Barcode);
    GroupText->setVisible(hasText);
    GroupFont->setVisible(hasText);
    GroupBarcode->setVisible(object && object->Kind == LabelObjectKind::Barcode);
    ListVariables->clear();
    for (const LabelVariable& variable : Label.Variables) {
        if (!variable.Name.isEmpty()) {
            ListVariables->addItem(variable.Name);
        }
    }
    if (object) {
        EditName->setText(object->Name);
        MemoText->setPlainText(object->Text);
        ComboFont->setCurrentFont(QFont(object->Font.Family));
        SpinFontSize->setValue(object->Font.Size);
        CheckBold->setChecked(object->Font.Bold);
        CheckItalic->setChecked(object->Font.Italic);
        ComboAlign->setCurrentIndex(static_cast<int>(object->HAlign));
        // If the object's symbology is not in Symbologies, the combo box keeps its previous index.
        for (int i = 0; i < static_cast<int>(std::size(Symbologies)); ++i) {
            if (Symbologies[i] == object->Barcode.Symbology) {
                ComboSymbology->setCurrentIndex(i);
            }
        }
        CheckBarcodeText->setChecked(object->Barcode.ShowText);
        SpinLeft->setValue(object->Bounds.left() / ReportUnitsPerMm);
        SpinTop->setValue(object->Bounds.top() / ReportUnitsPerMm);
        SpinWidth->setValue(object->Bounds.width() / ReportUnitsPerMm);
        SpinHeight->setValue(object->Bounds.height() / ReportUnitsPerMm);
    } else {
        EditName->clear();
        MemoText->clear();
    }
    Filling = false;
}

// Does nothing while the widgets are being filled or when no object is shown. EditStarting comes
// before the change so the designer can keep the template as it was.
void TLabelPropertyPanel::Apply(const QString& key,
                                const std::function<void(LabelObject&)>& change) {
    if (Filling || Index < 0 || Index >= static_cast<int>(Label.Objects.size())) {
        return;
    }
    emit EditStarting(key);
    change(Label.Objects[Index]);
    emit Edited();
}

// Acts only while Index is negative; the member pointer picks whether width or height changes.
void TLabelPropertyPanel::ApplyToPage(const QString& key, double LabelPage::*field, double mm) {
    if (Filling || Index >= 0) {
        return;
    }
    emit EditStarting(key);
    Label.Page.*field = mm;
    emit Edited();
}

// Inserts the current variable as [name] at the text cursor. The insertion fires textChanged,
// which stores the text through Apply under the "text" key. Nothing happens when no item is
// current.
void TLabelPropertyPanel::InsertVariable() {
    if (const QListWidgetItem* item = ListVariables->currentItem()) {
        MemoText->insertPlainText('[' + item->text() + ']');
        MemoText->setFocus();
    }
}

// The trimmed name is refused if it is empty or belongs to another object, and the edit then shows
// the old name again. For example, with "BarCode" at 0, renaming object 1 to "BarCode" finds owner
// 0 ≠ 1 and is reverted.
void TLabelPropertyPanel::RenameObject() {
    if (Filling || Index < 0 || Index >= static_cast<int>(Label.Objects.size())) {
        return;
    }
    const QString name = EditName->text().trimmed();
    const int owner = Label.IndexOf(name);
    if (name.isEmpty() || (owner >= 0 && owner != Index)) {
        // Names find the objects that get the serial number: they stay unique.
        EditName->setText(Label.Objects[Index].Name);
        return;
    }
    // Leaving the edit with the name unchanged emits nothing, so no undo step is recorded.
    if (name != Label.Objects[Index].Name) {
        Apply({}, [&name](LabelObject& o) { o.Name = name; });
    }
}

} // namespace velt
