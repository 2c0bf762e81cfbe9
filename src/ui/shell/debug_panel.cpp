/*
 * Shows debug lines in a list that keeps at most the last 200 and follows the newest one, with a
 * right-click menu that copies every line to the clipboard or clears the list. AddLine drops lines
 * while the panel is hidden, so the list grows only while the operator has it open; the menu opens
 * at the clicked point, mapped to screen coordinates.
 */
#include "ui/shell/debug_panel.h"

#include "ui/common/form_placement.h"
#include "ui/common/pictures.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace velt {

namespace {

constexpr int DebugLinesMax = 200;

QAction* AddItem(QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

TDebugPanel::TDebugPanel() {
    setObjectName("PanelDebug");
    ListBoxDebug = new QListWidget(this);
    ListBoxDebug->setObjectName("ListBoxDebug");
    ListBoxDebug->setUniformItemSizes(true);
    ListBoxDebug->setFont(TahomaFont(12));
    // Without CustomContextMenu the list would not emit customContextMenuRequested, and the menu
    // connected below would never open.
    ListBoxDebug->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBoxDebug);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    connect(AddItem(PopupMenu1, "pmCopy", QStringLiteral("Копировать")), &QAction::triggered, this,
            &TDebugPanel::pmCopyClick);
    connect(AddItem(PopupMenu1, "pmDebugClear", QStringLiteral("Очистить")), &QAction::triggered,
            this, &TDebugPanel::pmDebugClearClick);
    connect(ListBoxDebug, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListBoxDebug->mapToGlobal(at)); });
}

void TDebugPanel::AddLine(const QString& text) {
    if (isHidden()) {
        return;
    }
    ListBoxDebug->addItem(text);
    // Selecting the last row scrolls the list so the newest line stays in view.
    ListBoxDebug->setCurrentRow(ListBoxDebug->count() - 1);
    // The oldest row goes after the add, so the count reaches 201 for a moment and falls back to
    // 200; takeItem hands the item over, hence the delete.
    if (ListBoxDebug->count() > DebugLinesMax) {
        delete ListBoxDebug->takeItem(0);
    }
}

void TDebugPanel::pmCopyClick() {
    QString text;
    for (int i = 0; i < ListBoxDebug->count(); ++i) {
        // Each line ends with CR LF, the last one included; an empty list copies an empty string.
        text += ListBoxDebug->item(i)->text() + QStringLiteral("\r\n");
    }
    CopyTextToClipboard(text);
}

void TDebugPanel::pmDebugClearClick() {
    ListBoxDebug->clear();
}

} // namespace velt
