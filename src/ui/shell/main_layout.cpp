// The window's frame: menus, status bar and the debug panel's place beside the tabs.
#include "link/brn_thread.h"
#include "link/process_state.h"
#include "ui/common/journal_hub.h"
#include "ui/common/settings_access.h"
#include "ui/dialogs/form_about.h"
#include "ui/dialogs/form_self_check.h"
#include "ui/shell/debug_panel.h"
#include "ui/shell/form_brn_main.h"
#include "ui/tabs/setup_tab.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

namespace velt {

namespace {

// Adds a named action; the default empty key sequence leaves the item without a shortcut.
QAction* AddItem(QMenu* menu, const char* name, const QString& text, QKeySequence shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

} // namespace

void TFormBrnMain::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    QAction* setup = AddItem(file, "mSetup", QStringLiteral("Настройки ..."), Qt::Key_F9);
    file->addSeparator()->setObjectName("N3");
    QAction* print = AddItem(file, "mPrint", QStringLiteral("Напечатать этикетку"), Qt::Key_F7);
    file->addSeparator()->setObjectName("N4");
    QAction* serial = AddItem(file, "mGetSerNum",
                              QStringLiteral("Получить новый серийный номер ..."), Qt::Key_F11);
    // Built disabled; when enabled, it forwards to the Setup tab's GetNewSerialNumber.
    serial->setEnabled(false);
    QAction* selfCheck = AddItem(file, "mSelfCheck", QStringLiteral("Проверка стенда"));
    QAction* diagnostics =
        AddItem(file, "mSaveDiagnostics", QStringLiteral("Сохранить диагностику ..."));
    file->addSeparator()->setObjectName("N1");
    QAction* exit = AddItem(file, "mExit", QStringLiteral("Выход"));

    QMenu* view = menuBar()->addMenu(QStringLiteral("Вид"));
    mPanelDebug = AddItem(view, "mPanelDebug", QStringLiteral("Панель отладки"), Qt::Key_F12);
    mPanelDebug->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Помощь"));
    QAction* about = AddItem(help, "mAbout", QStringLiteral("О программе ..."), Qt::Key_F1);

    connect(setup, &QAction::triggered, this, &TFormBrnMain::mSetupClick);
    connect(print, &QAction::triggered, this, &TFormBrnMain::mPrintClick);
    connect(serial, &QAction::triggered, this, [this] { TabSheetSetup->GetNewSerialNumber(); });
    connect(selfCheck, &QAction::triggered, this, [this] {
        // The self-check gets no journal while it is off. It also learns whether the board is
        // online (OnlineSince non-zero) and whether the worker has reached StateWaitingBoard or a
        // later state, which relies on the state values being ordered.
        Journal* journal = JournalService->IsOff() ? nullptr : &JournalService->Store();
        ShowSelfCheck(this, OnlineSince != 0,
                      LinkThread && LinkThread->State() >= StateWaitingBoard, journal);
    });
    connect(diagnostics, &QAction::triggered, this, &TFormBrnMain::mSaveDiagnosticsClick);
    // Exit goes through close(), so it takes the same closeEvent path, including the release of an
    // idle board.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(mPanelDebug, &QAction::triggered, this, &TFormBrnMain::mPanelDebugClick);
    connect(about, &QAction::triggered, this, [this] {
        TFormAbout dialog(this);
        dialog.exec();
    });
}

void TFormBrnMain::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setFixedHeight(19);
    bar->setSizeGripEnabled(true);
    // Three fixed-width panels of 150, 300 and 100 px, added in order and named StatusPanel0 to
    // StatusPanel2.
    const int widths[3] = {150, 300, 100};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(bar);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setFixedWidth(widths[i]);
        bar->addWidget(StatusPanel[i]);
    }
}

void TFormBrnMain::mPanelDebugClick() {
    // The action has toggled its own check mark already.
    const bool visible = mPanelDebug->isChecked();
    PanelDebug->setVisible(visible);
    if (LinkThread) {
        // Keeps the worker's debug output in step with the panel; skipped before the link exists.
        LinkThread->SetDebugLinesWanted(visible);
    }
    // Stored under PanelDebug, which FormCreate reads at the next start.
    WriteIniBool(SetupSection, "PanelDebug", visible);
    if (visible) {
        // Only a shown panel is docked, which puts the saved width back on it.
        DockDebugPanel();
    }
}

void TFormBrnMain::DockDebugPanel() {
    // Uses the splitter's width when it exceeds the saved panel width, else the window's, which
    // covers a splitter not yet laid out. Splitter 900 and width 203 give sizes 697 and 203; a
    // total under 203 gives the main pane 0.
    const int total = Splitter1->width() > PanelDebugWidth ? Splitter1->width() : width();
    Splitter1->setSizes({std::max(0, total - PanelDebugWidth), PanelDebugWidth});
}

} // namespace velt
