#include "scripted_operator.h"

#include "ui/shell/form_brn_main.h"
#include "ui/tabs/archive_tab.h"
#include "ui/tabs/frame_param.h"
#include "ui/tabs/test_tab.h"
#include "ui_probe.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace velt {

namespace {

enum Action {
    DoTabSwitch,
    DoParameterWrite,
    DoClockWrite,
    DoGsmCheck,
    DoTestTabGsm,
    DoArchiveRead,
    DoTestSession,
    DoReleaseBoard,
    DoIndicatorPattern,
    DoAboutDialog,
    DoSettingsDialog,
    DoDebugPanel,
    ActionCount
};

const char* const Names[ActionCount] = {
    "tab switch",         "parameter write", "clock write",     "GSM check",
    "Test tab GSM check", "archive read",    "Test tab",        "board released",
    "indicator",          "About dialog",    "Settings dialog", "debug panel",
};

// How often each action comes up, relative to the others.
const int Weights[ActionCount] = {6, 3, 2, 1, 1, 2, 3, 1, 1, 1, 1, 1};

} // namespace

ScriptedOperator::ScriptedOperator(TFormBrnMain& window, uint32_t seed)
    : Window(window), Random(seed), ActionTimer(new QTimer(this)), DialogTimer(new QTimer(this)) {
    ActionTimer->setSingleShot(true);
    connect(ActionTimer, &QTimer::timeout, this, &ScriptedOperator::Act);
    DialogTimer->setInterval(20);
    connect(DialogTimer, &QTimer::timeout, this, &ScriptedOperator::AnswerDialog);
}

void ScriptedOperator::Start() {
    DialogTimer->start();
    ActionTimer->start(Uniform(500, 3000));
}

// The dialog answerer stays: closing the window may still ask something.
void ScriptedOperator::Stop() {
    ActionTimer->stop();
}

bool ScriptedOperator::WarmedUp() const {
    return WarmUpActions == ActionCount;
}

// The first round does every action once, a second apart: whatever the window builds on
// first use (dialogs, fonts, list views) is then built before memory is first measured.
void ScriptedOperator::Act() {
    if (WarmUpActions < ActionCount) {
        Do(WarmUpActions++);
        ActionTimer->start(1000);
        return;
    }
    std::discrete_distribution<int> pick(std::begin(Weights), std::end(Weights));
    // A button the window does not show now is no action; the operator does something else.
    for (int tries = 0; tries < 5 && !Do(pick(Random)); ++tries) {
    }
    ActionTimer->start(Uniform(300, 3000));
}

bool ScriptedOperator::Do(int kind) {
    SetActivity(Names[kind]);
    const bool done = TryAction(kind);
    Counts[Names[kind]] += done ? 1 : 0;
    SetActivity("idle");
    return done;
}

bool ScriptedOperator::TryAction(int kind) {
    TFormBrnMain& w = Window;
    switch (kind) {
    case DoTabSwitch:
        return SwitchTab();
    case DoParameterWrite:
        return WriteParameter();
    case DoClockWrite:
        return Click(w.TabSheetSetup, Uniform(0, 1) ? w.ButtonTime : w.ButtonPD);
    case DoGsmCheck:
        return Click(w.TabSheetGsm, Uniform(0, 3) ? w.ButtonGsmStart : w.ButtonGsmStop);
    case DoTestTabGsm:
        return Click(w.TabSheetTest, w.TabSheetTest->findChild<QToolButton*>("ButtonGsm"));
    case DoArchiveRead: {
        TArchiveTab* tab = Uniform(0, 1) ? w.ArchiveDA : w.ArchiveMA;
        return Click(tab, Uniform(0, 4) ? tab->ButtonRead : tab->ButtonBreak);
    }
    case DoTestSession:
        w.PageControl1->setCurrentWidget(w.TabSheetTest);
        return true;
    case DoReleaseBoard:
        return Click(w.PageControl1->currentWidget(), w.ButtonOff);
    case DoIndicatorPattern: {
        QPushButton* const buttons[] = {w.ButtonAllSeg, w.ButtonSegNone, w.ButtonVertSeg,
                                        w.ButtonHorSeg, w.ButtonRuSeg,   w.ButtonRunSym};
        return Click(w.TabSheetInd, buttons[Uniform(0, 5)]);
    }
    case DoAboutDialog:
        w.mAbout->trigger();
        return true;
    case DoSettingsDialog:
        w.mSetup->trigger();
        return true;
    default:
        w.mPanelDebug->trigger();
        return true;
    }
}

bool ScriptedOperator::SwitchTab() {
    QTabWidget* tabs = Window.PageControl1;
    tabs->setCurrentIndex(Uniform(0, tabs->count() - 1));
    return true;
}

bool ScriptedOperator::WriteParameter() {
    TFormBrnMain& w = Window;
    w.PageControl1->setCurrentWidget(w.TabSheetSetup);
    switch (Uniform(0, 4)) {
    case 0:
        w.FrameCV->Edit1->setText(QString::number(Uniform(0, 999999)));
        return Click(w.TabSheetSetup, w.FrameCV->ButtonWrite);
    case 1:
        w.FrameCS->Edit1->setText(QString::number(Uniform(0, 9999)));
        return Click(w.TabSheetSetup, w.FrameCS->ButtonWrite);
    case 2:
        w.FrameCW->Edit1->setText(QString::number(Uniform(0, 9999)));
        return Click(w.TabSheetSetup, w.FrameCW->ButtonWrite);
    case 3:
        w.FrameSV->Edit1->setText(
            QStringLiteral("10.0.%1.%2").arg(Uniform(0, 255)).arg(Uniform(1, 254)));
        return Click(w.TabSheetSetup, w.FrameSV->ButtonWrite);
    default:
        w.FrameSP->Edit1->setText(QString::number(Uniform(1024, 65535)));
        return Click(w.TabSheetSetup, w.FrameSP->ButtonWrite);
    }
}

// Opens the button's tab and clicks it, as long as the window shows it there.
bool ScriptedOperator::Click(QWidget* page, QWidget* button) {
    Window.PageControl1->setCurrentWidget(page);
    auto* clickable = qobject_cast<QAbstractButton*>(button);
    if (!clickable || !clickable->isVisible() || !clickable->isEnabled()) {
        return false;
    }
    clickable->click();
    return true;
}

void ScriptedOperator::AnswerDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog == LastDialog) {
        return;
    }
    LastDialog = dialog;
    ++DialogsAnswered;
    bool error = dialog->windowTitle().contains(QStringLiteral("Ошибка"));
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        error = error || label->text().contains(QStringLiteral("Ошибка"));
    }
    ErrorDialogsAnswered += error ? 1 : 0;
    dialog->reject();
}

} // namespace velt
