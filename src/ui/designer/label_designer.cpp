/*
 * Edits a private copy of a label template that the canvas and the property panel both hold by
 * reference and change in place. Each change goes through BeforeEdit, which may record the
 * template into the undo history, then the change, then AfterEdit, which marks the dialog modified
 * and updates the toolbar; the dialog then refreshes whichever view did not make the change. Undo
 * and redo replace the whole template, and TemplateReplaced brings both views back in line. Saving
 * writes to the path given at construction, and closing with unsaved changes offers to save first.
 */
#include "ui/designer/label_designer.h"

#include "labels/label_editing.h"
#include "labels/label_template_file.h"
#include "ui/common/form_placement.h"
#include "ui/designer/label_design_canvas.h"
#include "ui/designer/label_property_panel.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace velt {

namespace {

// Zoom levels in percent, in the combo box's order: an item's index picks its entry here.
constexpr int Zooms[] = {100, 150, 200, 300, 400};
// New objects appear near the top-left corner, where the operator looks first.
const QPointF NewObjectPlace(4, 4);

} // namespace

TFormLabelDesigner::TFormLabelDesigner(QWidget* owner, const QString& path,
                                       const LabelTemplate& label)
    : QDialog(owner), Path(path), Label(label) {
    setObjectName("FormLabelDesigner");
    setWindowTitle(QStringLiteral("Дизайнер этикетки — ") + QFileInfo(path).completeBaseName());
    resize(980, 600);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setIconSize(QSize(20, 20));
    // Builds one toolbar action with a standard style icon and a shortcut; the tooltip names the
    // shortcut only when there is one.
    auto add = [this](const char* name, const QString& text, QStyle::StandardPixmap icon,
                      QKeySequence key, auto slot) {
        QAction* action = ToolBar->addAction(style()->standardIcon(icon), text);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setToolTip(key.isEmpty() ? text : text + " (" + key.toString() + ")");
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("ActionSave", QStringLiteral("Сохранить"), QStyle::SP_DialogSaveButton, QKeySequence::Save,
        [this] { Save(); });
    ActionUndo = add("ActionUndo", QStringLiteral("Отменить"), QStyle::SP_ArrowBack,
                     QKeySequence::Undo, [this] { Undo(); });
    ActionRedo = add("ActionRedo", QStringLiteral("Повторить"), QStyle::SP_ArrowForward,
                     QKeySequence::Redo, [this] { Redo(); });
    ToolBar->addSeparator();
    ToolBar->addWidget(new QLabel(QStringLiteral(" Добавить: ")));
    add("ActionAddMemo", QStringLiteral("Текст"), QStyle::SP_FileIcon, {},
        [this] { AddObject(LabelObjectKind::Memo); });
    add("ActionAddBarcode", QStringLiteral("Штрих-код"), QStyle::SP_FileDialogListView, {},
        [this] { AddObject(LabelObjectKind::Barcode); });
    add("ActionAddLine", QStringLiteral("Линия"), QStyle::SP_ToolBarHorizontalExtensionButton, {},
        [this] { AddObject(LabelObjectKind::Line); });
    add("ActionAddRectangle", QStringLiteral("Прямоугольник"), QStyle::SP_TitleBarNormalButton, {},
        [this] { AddObject(LabelObjectKind::Rectangle); });
    add("ActionAddPicture", QStringLiteral("Рисунок..."), QStyle::SP_DirIcon, {},
        [this] { AddPicture(); });
    ToolBar->addSeparator();
    ActionDelete = add("ActionDelete", QStringLiteral("Удалить"), QStyle::SP_TrashIcon,
                       QKeySequence::Delete, [this] { DeleteSelected(); });
    ToolBar->addSeparator();
    ToolBar->addWidget(new QLabel(QStringLiteral(" Масштаб: ")));
    ComboZoom = new QComboBox;
    ComboZoom->setObjectName("ComboZoom");
    for (int zoom : Zooms) {
        ComboZoom->addItem(QString::number(zoom) + " %");
    }
    ToolBar->addWidget(ComboZoom);

    // The canvas and the panel get the member Label, not the constructor argument, so Undo and
    // Redo assigning to Label change what both of them show.
    Canvas = new TLabelDesignCanvas(Label);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("ScrollCanvas");
    scroll->setWidget(Canvas);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Mid);
    Properties = new TLabelPropertyPanel(Label);
    auto* propertyScroll = new QScrollArea;
    propertyScroll->setWidget(Properties);
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setMinimumWidth(300);
    propertyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(scroll);
    splitter->addWidget(propertyScroll);
    splitter->setStretchFactor(0, 1);

    auto* hint = new QLabel(QStringLiteral(
        "Щелчок выбирает объект; его можно тянуть мышью за середину или за квадратики "
        "по краям. Стрелки двигают выбранный объект, Shift+стрелки меняют его размер, "
        "Ctrl — крупным шагом."));
    hint->setObjectName("LabelHint");
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ToolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(hint);

    // Connected before the index is set: the combo starts at item 0, so setCurrentIndex(2) fires
    // the signal and the canvas gets 200 / 100.0 = 2.0 at once.
    connect(ComboZoom, &QComboBox::currentIndexChanged, this,
            [this](int i) { Canvas->SetZoom(Zooms[i] / 100.0); });
    ComboZoom->setCurrentIndex(2);
    // Clearing LastEditKey makes the first keyed edit on the newly selected object its own undo
    // step, even if its key matches the last edit's.
    connect(Canvas, &TLabelDesignCanvas::SelectionChanged, this, [this](int index) {
        Properties->ShowObject(index);
        LastEditKey.clear();
        UpdateActions();
    });
    connect(Canvas, &TLabelDesignCanvas::EditStarting, this, &TFormLabelDesigner::BeforeEdit);
    connect(Canvas, &TLabelDesignCanvas::Edited, this, [this] {
        AfterEdit();
        Properties->ShowObject(Canvas->Selected());
    });
    connect(Properties, &TLabelPropertyPanel::EditStarting, this, &TFormLabelDesigner::BeforeEdit);
    connect(Properties, &TLabelPropertyPanel::Edited, this, [this] {
        AfterEdit();
        Canvas->Refresh();
    });
    UpdateActions();
}

// An empty key always records the template; a non-empty key records only when it differs from the
// previous one. For example, three "left" changes in a row record once, and a following "top"
// change records again.
void TFormLabelDesigner::BeforeEdit(const QString& key) {
    if (key.isEmpty() || key != LastEditKey) {
        History.Record(Label);
    }
    LastEditKey = key;
}

void TFormLabelDesigner::AfterEdit() {
    IsModified = true;
    UpdateActions();
}

void TFormLabelDesigner::UpdateActions() {
    ActionUndo->setEnabled(History.CanUndo());
    ActionRedo->setEnabled(History.CanRedo());
    ActionDelete->setEnabled(Canvas->Selected() >= 0);
}

// The next edit after an undo or redo must record a fresh state, so the key is cleared; ShowObject
// shows the page properties when the kept selection index has no object.
void TFormLabelDesigner::TemplateReplaced() {
    LastEditKey.clear();
    IsModified = true;
    Canvas->Refresh();
    Properties->ShowObject(Canvas->Selected());
    UpdateActions();
}

// The history receives the current template and returns the one to restore, or nothing, in which
// case nothing changes.
void TFormLabelDesigner::Undo() {
    if (auto before = History.Undo(Label)) {
        Label = std::move(*before);
        TemplateReplaced();
    }
}

void TFormLabelDesigner::Redo() {
    if (auto after = History.Redo(Label)) {
        Label = std::move(*after);
        TemplateReplaced();
    }
}

// The new object goes to the end of the list, so after the push its index is size - 1; with three
// objects the new one is selected as 3. The canvas gets focus so that the arrow keys move the new
// object straight away.
void TFormLabelDesigner::AddObjectAt(LabelObject object) {
    BeforeEdit({});
    Label.Objects.push_back(std::move(object));
    AfterEdit();
    Canvas->Refresh();
    Canvas->Select(static_cast<int>(Label.Objects.size()) - 1);
    Canvas->setFocus();
}

void TFormLabelDesigner::AddObject(LabelObjectKind kind) {
    AddObjectAt(NewLabelObject(kind, NewObjectPlace, Label));
}

// The raw file bytes are stored in the object rather than a decoded image. If the file cannot be
// opened, the data stays empty, QImage::fromData gives a null image, and the same error is shown
// as for a file that is not a picture.
void TFormLabelDesigner::AddPicture() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Рисунок для этикетки"), QString(),
                                     QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp *.svg)"),
                                     nullptr, QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) {
        return;
    }
    QFile input(file);
    QByteArray data;
    if (input.open(QIODevice::ReadOnly)) {
        data = input.readAll();
    }
    if (QImage::fromData(data).isNull()) {
        ShowError(this, QStringLiteral("Файл «%1» не является рисунком.").arg(file),
                  QStringLiteral("Рисунок"));
        return;
    }
    LabelObject picture = NewLabelObject(LabelObjectKind::Picture, NewObjectPlace, Label);
    picture.Picture = data;
    AddObjectAt(std::move(picture));
}

// The selection is cleared before the refresh because, after the erase, the old index names the
// next object or none.
void TFormLabelDesigner::DeleteSelected() {
    const int index = Canvas->Selected();
    if (index < 0) {
        return;
    }
    BeforeEdit({});
    Label.Objects.erase(Label.Objects.begin() + index);
    AfterEdit();
    Canvas->Select(-1);
    Canvas->Refresh();
}

// On failure, IsModified stays set and false is returned, which done uses to keep the dialog open.
bool TFormLabelDesigner::Save() {
    QString error;
    if (!SaveLabelTemplateFile(Label, Path, error)) {
        ShowError(this, error, QStringLiteral("Сохранение этикетки"));
        return false;
    }
    IsModified = false;
    return true;
}

// Focus goes to the canvas so that arrow keys reach it from the start.
void TFormLabelDesigner::showEvent(QShowEvent* event) {
    RestoreFormPlacement(*this);
    QDialog::showEvent(event);
    Canvas->setFocus();
}

// Answering no closes without saving, and a successful save closes the dialog. The placement is
// stored only while the dialog is visible.
void TFormLabelDesigner::done(int result) {
    // A failed save keeps the designer open, so that nothing is lost.
    if (IsModified &&
        AskYesNo(this, QStringLiteral("Сохранить изменения в этикетке?"),
                 QStringLiteral("Внимание")) &&
        !Save()) {
        return;
    }
    if (isVisible()) {
        SaveFormPlacement(*this);
    }
    QDialog::done(result);
}

} // namespace velt
