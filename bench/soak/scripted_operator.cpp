/*
 * Drives the main window like a bench operator: a single-shot timer fires Act. After a warm-up
 * round, Act picks a weighted random action, runs it through Do and TryAction, and schedules
 * itself again. Actions find the window's controls by object name, switch to their tab and click
 * them only when they are visible and enabled. A separate 20 ms timer rejects and counts each
 * newly active modal dialog. Do labels the UI thread's activity around each action so stall
 * reports can name it, and tallies done actions by name.
 */
#include "scripted_operator.h"

#include "ui/shell/form_brn_main.h"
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

// The order must match Names and Weights; ActionCount sizes both arrays and is the length of the
// warm-up round.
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

// String literals, as SetActivity requires, because the watchdog thread may read the current one
// at any time.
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
    // Act restarts it with a fresh delay each time, so each action waits until the previous one
    // has returned.
    ActionTimer->setSingleShot(true);
    connect(ActionTimer, &QTimer::timeout, this, &ScriptedOperator::Act);
    // Repeats, so a dialog is answered within about 20 ms of becoming the active modal widget.
    DialogTimer->setInterval(20);
    connect(DialogTimer, &QTimer::timeout, this, &ScriptedOperator::AnswerDialog);
}

template <typename T> T* ScriptedOperator::Part(const QString& name) const {
    return Window.findChild<T*>(name);
}

QTabWidget* ScriptedOperator::Tabs() const {
    return Part<QTabWidget>("PageControl1");
}

void ScriptedOperator::Start() {
    DialogTimer->start();
    // The first action comes 0.5 to 3 s after Start.
    ActionTimer->start(Uniform(500, 3000));
}

// The dialog answerer stays: closing the window may still ask something.
void ScriptedOperator::Stop() {
    ActionTimer->stop();
}

bool ScriptedOperator::WarmedUp() const {
    // True after the twelve warm-up actions; a warm-up action counts whether or not it was done.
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
    // The weights sum to 23, so a tab switch comes up 6 times in 23 (about 26%) and each weight-1
    // action about 4%.
    std::discrete_distribution<int> pick(std::begin(Weights), std::end(Weights));
    // A button the window does not show now is no action; the operator does something else.
    for (int tries = 0; tries < 5 && !Do(pick(Random)); ++tries) {
    }
    // Also reached after five failed picks; the operator then does nothing this round.
    ActionTimer->start(Uniform(300, 3000));
}

bool ScriptedOperator::Do(int kind) {
    SetActivity(Names[kind]);
    const bool done = TryAction(kind);
    // operator[] creates the kind's entry even when the action is not done, so ByKind lists tried
    // but never done kinds with 0.
    Counts[Names[kind]] += done ? 1 : 0;
    // Reset so a stall between actions is not blamed on the last one.
    SetActivity("idle");
    return done;
}

bool ScriptedOperator::TryAction(int kind) {
    QWidget* setup = Part<QWidget>("TabSheetSetup");
    switch (kind) {
    case DoTabSwitch:
        return SwitchTab();
    case DoParameterWrite:
        return WriteParameter();
    case DoClockWrite:
        // Either Setup button, with equal chance.
        return Click(setup, Part<QWidget>(Uniform(0, 1) ? "ButtonTime" : "ButtonPD"));
    case DoGsmCheck:
        return Click(Part<QWidget>("TabSheetGsm"),
                     Part<QWidget>(Uniform(0, 3) ? "ButtonGsmStart" : "ButtonGsmStop"));
    case DoTestTabGsm:
        return Click(Part<QWidget>("TabSheetTest"), Part<QWidget>("ButtonGsm"));
    case DoArchiveRead: {
        const QString archive = Uniform(0, 1) ? QStringLiteral("DA") : QStringLiteral("MA");
        // For example, DA gives TabSheetDA and ButtonReadDA; a read four times in five, a break
        // once.
        return Click(Part<QWidget>("TabSheet" + archive),
                     Part<QWidget>((Uniform(0, 4) ? "ButtonRead" : "ButtonBreak") + archive));
    }
    case DoTestSession:
        Tabs()->setCurrentWidget(Part<QWidget>("TabSheetTest"));
        return true;
    case DoReleaseBoard:
        // Uses whichever tab is current, so this counts as done only where that tab shows
        // ButtonOff.
        return Click(Tabs()->currentWidget(), Part<QWidget>("ButtonOff"));
    case DoIndicatorPattern: {
        const char* const buttons[] = {"ButtonAllSeg", "ButtonSegNone", "ButtonVertSeg",
                                       "ButtonHorSeg", "ButtonRuSeg",   "ButtonRunSym"};
        // One of six indicator buttons, each 1 in 6.
        return Click(Part<QWidget>("TabSheetInd"), Part<QWidget>(buttons[Uniform(0, 5)]));
    }
    case DoAboutDialog:
        Part<QAction>("mAbout")->trigger();
        return true;
    case DoSettingsDialog:
        Part<QAction>("mSetup")->trigger();
        return true;
    // Reached by DoDebugPanel.
    default:
        Part<QAction>("mPanelDebug")->trigger();
        return true;
    }
}

bool ScriptedOperator::SwitchTab() {
    QTabWidget* tabs = Tabs();
    // Uniform is inclusive, so count - 1 picks the last tab.
    tabs->setCurrentIndex(Uniform(0, tabs->count() - 1));
    return true;
}

bool ScriptedOperator::WriteParameter() {
    QWidget* setup = Part<QWidget>("TabSheetSetup");
    Tabs()->setCurrentWidget(setup);
    const char* name = "FrameSP";
    QString text;
    // Five rows, each 1 in 5; the default keeps FrameSP and writes a value from 1024 to 65535.
    switch (Uniform(0, 4)) {
    case 0:
        name = "FrameCV";
        text = QString::number(Uniform(0, 999999));
        break;
    case 1:
        name = "FrameCS";
        text = QString::number(Uniform(0, 9999));
        break;
    case 2:
        name = "FrameCW";
        text = QString::number(Uniform(0, 9999));
        break;
    case 3:
        name = "FrameSV";
        text = QStringLiteral("10.0.%1.%2").arg(Uniform(0, 255)).arg(Uniform(1, 254));
        break;
    default:
        text = QString::number(Uniform(1024, 65535));
        break;
    }
    auto* row = setup->findChild<QWidget*>(name);
    row->findChild<QLineEdit*>("Edit1")->setText(text);
    return Click(setup, row->findChild<QToolButton*>("ButtonWrite"));
}

// Opens the button's tab and clicks it, as long as the window shows it there.
bool ScriptedOperator::Click(QWidget* page, QWidget* button) {
    // Switched before the check because pages that are not current are hidden, and their buttons
    // then report not visible.
    Tabs()->setCurrentWidget(page);
    // A null control or one that is not a button both give null here, which counts as not done.
    auto* clickable = qobject_cast<QAbstractButton*>(button);
    if (!clickable || !clickable->isVisible() || !clickable->isEnabled()) {
        return false;
    }
    clickable->click();
    return true;
}

void ScriptedOperator::AnswerDialog() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // LastDialog clears itself when the dialog is deleted; the comparison keeps one dialog from
    // being counted again while it is still active after the reject.
    if (!dialog || dialog == LastDialog) {
        return;
    }
    LastDialog = dialog;
    ++DialogsAnswered;
    // A dialog counts as an error dialog when its title or any of its labels contains this text.
    bool error = dialog->windowTitle().contains(QStringLiteral("Ошибка"));
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        error = error || label->text().contains(QStringLiteral("Ошибка"));
    }
    ErrorDialogsAnswered += error ? 1 : 0;
    // Every dialog is answered the same way, as if cancelled.
    dialog->reject();
}

} // namespace velt
