#pragma once

#include <QFrame>

class QListWidget;
class QMenu;

namespace velt {

// The debug panel beside the tabs: the link's exchange and the board's lines, the last
// 200 kept, with a context menu that copies or clears them.
class TDebugPanel : public QFrame {
    Q_OBJECT
public:
    TDebugPanel();

    // Added only while the panel is shown: a hidden panel costs the link nothing.
    void AddLine(const QString& text);

private:
    void pmCopyClick();
    void pmDebugClearClick();

    QListWidget* ListBoxDebug = nullptr;
    QMenu* PopupMenu1 = nullptr;
};

} // namespace velt
