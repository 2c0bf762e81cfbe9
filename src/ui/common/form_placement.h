#pragma once

#include <QString>

class QTreeWidget;
class QWidget;

namespace velt {

// Windows remember "Left", "Top", "Width", "Height" in the settings section named
// after their object name. Both do nothing while the settings store is closed.
void SaveFormPlacement(const QWidget& form);
void RestoreFormPlacement(QWidget& form);

// A window whose top-left corner lies off every screen (a monitor detached since it
// was saved) comes back to 0 on that axis. Width and height are kept.
void ClampToDesktop(QWidget& form);

// A list's column widths, in the settings section and under the keys named after its
// object name; nothing happens while the settings store is closed.
void ReadColumnWidths(QTreeWidget* list);
void WriteColumnWidths(const QTreeWidget* list);

// Plain text on the system clipboard; false when there is no clipboard.
bool CopyTextToClipboard(const QString& text);

} // namespace velt
