/*
 * Sets up a QChartView for small panes and for the skin. The constructor names the view, its chart
 * and its menu, shrinks margins and fonts, and hooks the context menu to a PNG save. FollowSkin
 * copies the view's palette into the chart, legend and axes, and changeEvent reruns it when the
 * palette or style changes.
 */
#include "ui/common/skinned_chart_view.h"

#include "ui/dialogs/form_message.h"
#include "ui/dialogs/save_dialog_csv.h"

#include <QAbstractAxis>
#include <QAction>
#include <QEvent>
#include <QGraphicsLayout>
#include <QLegend>
#include <QMenu>

namespace velt {

namespace {

// Legend, title and axis fonts all use this size.
constexpr int ChartFontPointSize = 8;

} // namespace

TSkinnedChartView::TSkinnedChartView(const QString& name, const QString& saveAction,
                                     QWidget* parent)
    : QChartView(parent) {
    setObjectName(name);
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(120);
    QChart* plot = chart();
    plot->setObjectName(name + QStringLiteral("Chart"));
    plot->setMargins(QMargins(2, 2, 2, 2));
    plot->setBackgroundRoundness(0);
    plot->layout()->setContentsMargins(0, 0, 0, 0);
    // One font for legend and title: the legend gets it with the size set, and only the later copy
    // for the title is bold.
    QFont font = plot->legend()->font();
    font.setPointSize(ChartFontPointSize);
    plot->legend()->setFont(font);
    plot->legend()->setAlignment(Qt::AlignBottom);
    font.setBold(true);
    plot->setTitleFont(font);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu") + name);
    pmSavePng = PopupMenu->addAction(QStringLiteral("Сохранить график ..."));
    pmSavePng->setObjectName(saveAction);
    // The custom policy makes Qt emit customContextMenuRequested with a point relative to the
    // widget, which is mapped to the screen for popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(mapToGlobal(at)); });
    connect(pmSavePng, &QAction::triggered, this, &TSkinnedChartView::pmSavePngClick);
    FollowSkin();
}

void TSkinnedChartView::FollowSkin() {
    const QPalette& colours = palette();
    // The skin's sheet sets the roles the view draws with.
    const QColor text = colours.color(foregroundRole());
    QColor grid = text;
    // Axis and grid lines use the text colour at alpha 60 of 255, about a quarter opaque.
    grid.setAlpha(60);
    QChart* plot = chart();
    plot->setBackgroundBrush(colours.brush(backgroundRole()));
    plot->setBackgroundPen(Qt::NoPen);
    plot->setTitleBrush(text);
    plot->legend()->setLabelColor(text);
    setBackgroundBrush(colours.brush(backgroundRole()));
    for (QAbstractAxis* axis : plot->axes()) {
        QFont font = axis->labelsFont();
        font.setPointSize(ChartFontPointSize);
        axis->setLabelsFont(font);
        axis->setTitleFont(font);
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(grid);
        axis->setGridLineColor(grid);
    }
}

bool TSkinnedChartView::SavePng(const QString& fileName) {
    // grab renders the widget as it is shown, so the image has the view's current size.
    return grab().save(fileName, "PNG");
}

void TSkinnedChartView::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    // Either event can change the roles FollowSkin reads, so both rerun it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        FollowSkin();
    }
}

void TSkinnedChartView::pmSavePngClick() {
    const QString fileName = RunSaveDialogPng(this);
    if (fileName.isEmpty()) {
        return;
    }
    if (!SavePng(fileName)) {
        ShowError(this, QStringLiteral("Не удалось записать файл ") + fileName,
                  QStringLiteral("Сохранить график"));
    }
}

} // namespace velt
