/*
 * Runs a SelfCheckRunner over the SelfCheckInput it was given and shows each reported CheckLine as
 * a tree row with a coloured dot, the reason and the hint. The runner reports through two
 * callbacks, one per line and one at the end. Each callback goes through the Jobs poster, so
 * AddLine and Finish run as posted jobs and not inside the callback itself. Recheck resets
 * Results, the list and Finished before each run. Finish sums up the worst level, journals the run
 * and emits CheckFinished. ShowSelfCheck keeps one such dialog per owner.
 */
#include "ui/dialogs/form_self_check.h"

#include "platform/clock.h"
#include "selfcheck/self_check_journal.h"
#include "ui/common/ui_job_queue.h"
#include "ui/dialogs/self_check_input.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velt {

namespace {

// Red, and any value the switch does not name, fall through to the red colour, so every level gets
// a colour.
QColor LevelColor(CheckLevel level) {
    switch (level) {
    case CheckLevel::Green:
        return QColor(0x2e, 0xa0, 0x43);
    case CheckLevel::Amber:
        return QColor(0xe8, 0xa3, 0x17);
    case CheckLevel::Red:
        break;
    }
    return QColor(0xd0, 0x2b, 0x2b);
}

// Anything that is neither Green nor Amber reads as the fault text.
QString LevelText(CheckLevel level) {
    return level == CheckLevel::Green   ? QStringLiteral("в порядке")
           : level == CheckLevel::Amber ? QStringLiteral("внимание")
                                        : QStringLiteral("неисправно");
}

// A 13-pixel circle placed at 1.5 leaves a margin, so the antialiased outline stays inside the
// 16x16 transparent pixmap; the outline is the fill colour darkened by darker(140).
QIcon LevelIcon(CheckLevel level) {
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(LevelColor(level).darker(140));
    painter.setBrush(LevelColor(level));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return QIcon(dot);
}

} // namespace

TFormSelfCheck::TFormSelfCheck(SelfCheckInput input, Journal* journal, QWidget* owner)
    : QDialog(owner), Jobs(new UiJobQueue(this)), Input(std::move(input)), JournalStore(journal) {
    setObjectName("FormSelfCheck");
    setWindowTitle(QStringLiteral("Проверка стенда"));
    resize(940, 380);

    LabelState = new QLabel(this);
    LabelState->setObjectName("LabelState");
    ListSelfCheck = new QTreeWidget(this);
    ListSelfCheck->setObjectName("ListSelfCheck");
    ListSelfCheck->setRootIsDecorated(false);
    ListSelfCheck->setWordWrap(true);
    ListSelfCheck->setHeaderLabels(
        {QStringLiteral("Проверка"), QStringLiteral("Результат"), QStringLiteral("Что сделать")});
    ListSelfCheck->setColumnWidth(0, 190);
    ListSelfCheck->setColumnWidth(1, 290);
    ListSelfCheck->header()->setStretchLastSection(true);

    ButtonRecheck = new QPushButton(QStringLiteral("Проверить снова"), this);
    ButtonRecheck->setObjectName("ButtonRecheck");
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName("ButtonClose");
    connect(ButtonRecheck, &QPushButton::clicked, this, &TFormSelfCheck::Recheck);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonRecheck);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelState);
    layout->addWidget(ListSelfCheck, 1);
    layout->addLayout(buttons);
    // Recheck touches the list, the label and the button, so it must come after all three are
    // built; the window opens already checking.
    Recheck();
}

TFormSelfCheck::~TFormSelfCheck() {
    // Lines still queued for this window are dropped with it.
    Runner.Stop();
}

void TFormSelfCheck::Recheck() {
    // The previous run is stopped before its results and rows are cleared.
    Runner.Stop();
    Results.clear();
    Finished = false;
    ListSelfCheck->clear();
    // The button stays disabled until Finish, so it cannot start a second run while one is going.
    ButtonRecheck->setEnabled(false);
    LabelState->setText(QStringLiteral("Идёт проверка ..."));
    Runner.Start(
        Input,
        [this, post = Jobs->Poster()](const CheckLine& line) {
            post([this, line] { AddLine(line); });
        },
        [this, post = Jobs->Poster()] { post([this] { Finish(); }); });
}

// Results and the rows grow together and are cleared together in Recheck, so row i shows
// Results[i].
void TFormSelfCheck::AddLine(const CheckLine& line) {
    Results.push_back(line);
    auto* item = new QTreeWidgetItem(ListSelfCheck);
    item->setIcon(0, LevelIcon(line.Level));
    item->setText(0, QString::fromStdString(line.Item));
    item->setText(1, QString::fromStdString(line.Reason));
    item->setText(2, QString::fromStdString(line.Hint));
    item->setToolTip(1, item->text(1));
    item->setToolTip(2, item->text(2));
    item->setToolTip(0, LevelText(line.Level));
    // The level is kept as an int under Qt::UserRole of column 0; the icon's tooltip gives it in
    // words.
    item->setData(0, Qt::UserRole, static_cast<int>(line.Level));
}

void TFormSelfCheck::Finish() {
    Finished = true;
    ButtonRecheck->setEnabled(true);
    // std::max follows the enum's own ordering; with no lines at all, worst stays Green and the
    // label reads as ready.
    CheckLevel worst = CheckLevel::Green;
    for (const CheckLine& line : Results)
        worst = std::max(worst, line.Level);
    LabelState->setText(worst == CheckLevel::Green ? QStringLiteral("Стенд готов к работе")
                        : worst == CheckLevel::Amber
                            ? QStringLiteral("Стенд работает, есть замечания")
                            : QStringLiteral("Стенд не готов: есть неисправности"));
    // The run is journaled with the time it finished, before CheckFinished is emitted.
    if (JournalStore != nullptr)
        JournalSelfCheck(*JournalStore, Results, LocalNow());
    emit CheckFinished();
}

// linkOnline and linkOpen are read only when a new dialog is built; an existing one keeps its
// input and is only brought to the front, without a new check.
TFormSelfCheck* ShowSelfCheck(QWidget* owner, bool linkOnline, bool linkOpen, Journal* journal) {
    // Only a direct child of owner counts, so each owner has at most one self-check window.
    auto* form = owner->findChild<TFormSelfCheck*>(QString(), Qt::FindDirectChildrenOnly);
    if (form == nullptr) {
        form =
            new TFormSelfCheck(ReadSelfCheckInput(linkOnline, linkOpen, journal), journal, owner);
        // Closing destroys the dialog, so the next call builds a new one and reads its input
        // again.
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

} // namespace velt
