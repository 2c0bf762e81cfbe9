/*
 * Saves and restores window bounds and list column widths through the settings file, skipping each
 * step when SettingsIni gives none. Restored windows are then pulled back onto the screens'
 * combined area.
 */
#include "ui/common/form_placement.h"

#include "storage/app_folders.h"
#include "ui/common/settings_access.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

namespace velt {

namespace {

std::vector<int> ColumnWidths(const QTreeWidget* list) {
    std::vector<int> widths;
    for (int i = 0; i < list->columnCount(); ++i) {
        widths.push_back(list->columnWidth(i));
    }
    return widths;
}

} // namespace

void SaveFormPlacement(const QWidget& form) {
    if (TFastIniFile* ini = SettingsIni()) {
        // Position is the frame's x/y, size the client width/height, the same pair that restore
        // applies with move and resize.
        const FormBounds bounds{form.x(), form.y(), form.width(), form.height()};
        ini->WriteForm(form.objectName().toStdString(), bounds);
    }
}

void RestoreFormPlacement(QWidget& form) {
    if (const TFastIniFile* ini = SettingsIni()) {
        FormBounds bounds{form.x(), form.y(), form.width(), form.height()};
        if (ini->ReadForm(form.objectName().toStdString(), bounds)) {
            form.move(bounds.Left, bounds.Top);
            form.resize(bounds.Width, bounds.Height);
        }
    }
    // Clamping runs even when nothing was read, so a window at its default place is checked too.
    ClampToDesktop(form);
}

void ClampToDesktop(QWidget& form) {
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The union is the bounding box of every screen, so a gap between monitors still counts as
        // desktop.
        desktop = desktop.united(screen->geometry());
    }
    if (desktop.isNull()) {
        return;
    }
    // Right and bottom are exclusive: left + width, top + height.
    const int right = desktop.x() + desktop.width();
    const int bottom = desktop.y() + desktop.height();
    int left = form.x();
    int top = form.y();
    // Example: desktop 0..1920 wide and a saved left of 2500 gives 2500 >= 1920, so left becomes
    // 0; top is judged separately.
    if (left >= right || left < desktop.x()) {
        left = 0;
    }
    if (top >= bottom || top < desktop.y()) {
        top = 0;
    }
    if (left != form.x() || top != form.y()) {
        form.move(left, top);
    }
}

bool CopyTextToClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text);
    return true;
}

void ReadColumnWidths(QTreeWidget* list) {
    if (const TFastIniFile* ini = SettingsIni()) {
        const std::string name = list->objectName().toStdString();
        std::vector<int> widths = ColumnWidths(list);
        // The vector starts as the current widths and is applied back whole, column by column.
        ini->ReadColumnWidths(name, name, widths);
        for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
            list->setColumnWidth(i, widths[i]);
        }
    }
}

void WriteColumnWidths(const QTreeWidget* list) {
    if (TFastIniFile* ini = SettingsIni()) {
        const std::string name = list->objectName().toStdString();
        ini->WriteColumnWidths(name, name, ColumnWidths(list));
    }
}

} // namespace velt
