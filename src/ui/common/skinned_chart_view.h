#pragma once

#include <QChartView>

class QAction;
class QMenu;

namespace velt {

// A chart that follows the skin: its colours come from the palette the skin's sheet
// gives the view, again whenever the skin changes. Fonts and margins are small so that it
// stays readable in a small pane. Its context menu saves it as a PNG.
class TSkinnedChartView : public QChartView {
    Q_OBJECT
public:
    // `name` is the view's object name; its menu is "PopupMenu<name>" with the action
    // `saveAction`.
    TSkinnedChartView(const QString& name, const QString& saveAction, QWidget* parent = nullptr);

    // Colours the chart's axes and legend; called again once axes are added.
    void FollowSkin();
    // The chart as it is drawn now; false when the file could not be written.
    bool SavePng(const QString& fileName);

protected:
    void changeEvent(QEvent* event) override;

private:
    void pmSavePngClick();

    QMenu* PopupMenu = nullptr;
    QAction* pmSavePng = nullptr;
};

} // namespace velt
