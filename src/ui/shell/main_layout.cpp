// The window's frame: menus, status bar, header, debug panel and progress panel.
#include "link/brn_thread.h"
#include "ui/common/journal_hub.h"
#include "ui/common/pictures.h"
#include "ui/dialogs/form_self_check.h"
#include "ui/shell/form_brn_main.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velt {

namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& text, QKeySequence shortcut = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

QToolButton* SpeedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedHeight(21);
    return button;
}

QLabel* ValueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(name);
    label->setFont(TahomaFont(13, true));
    // A narrow window may cut a long value rather than push the debug panel aside.
    label->setMinimumWidth(40);
    return label;
}

} // namespace

void TFormBrnMain::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    mSetup = AddItem(file, "mSetup", QStringLiteral("Настройки ..."), Qt::Key_F9);
    file->addSeparator()->setObjectName("N3");
    mPrint = AddItem(file, "mPrint", QStringLiteral("Напечатать этикетку"), Qt::Key_F7);
    file->addSeparator()->setObjectName("N4");
    mGetSerNum = AddItem(file, "mGetSerNum", QStringLiteral("Получить новый серийный номер ..."),
                         Qt::Key_F11);
    QAction* selfCheck = AddItem(file, "mSelfCheck", QStringLiteral("Проверка стенда"));
    connect(selfCheck, &QAction::triggered, this, [this] {
        Journal* journal = JournalService != nullptr && JournalService->OpenError().isEmpty()
                               ? &JournalService->Store()
                               : nullptr;
        ShowSelfCheck(this, OnlineSince != 0, LinkThread && LinkThread->State >= StateWaitingBoard,
                      journal);
    });
    file->addSeparator()->setObjectName("N1");
    mExit = AddItem(file, "mExit", QStringLiteral("Выход"));

    QMenu* view = menuBar()->addMenu(QStringLiteral("Вид"));
    mPanelDebug = AddItem(view, "mPanelDebug", QStringLiteral("Панель отладки"), Qt::Key_F12);
    mPanelDebug->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Помощь"));
    mAbout = AddItem(help, "mAbout", QStringLiteral("О программе ..."), Qt::Key_F1);

    connect(mSetup, &QAction::triggered, this, &TFormBrnMain::mSetupClick);
    connect(mExit, &QAction::triggered, this, &TFormBrnMain::mExitClick);
    connect(mPanelDebug, &QAction::triggered, this, &TFormBrnMain::mPanelDebugClick);
    connect(mAbout, &QAction::triggered, this, &TFormBrnMain::mAboutClick);
}

void TFormBrnMain::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setFixedHeight(19);
    bar->setSizeGripEnabled(true);
    const int widths[3] = {150, 300, 100};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(bar);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setFixedWidth(widths[i]);
        bar->addWidget(StatusPanel[i]);
    }
}

void TFormBrnMain::BuildHeader(QWidget* parent) {
    sPanel1 = new QFrame(parent);
    sPanel1->setObjectName("sPanel1");
    sPanel1->setFixedHeight(48);

    ImageLed = new QLabel(sPanel1);
    ImageLed->setObjectName("ImageLed");
    ImageLed->setFixedSize(32, 32);

    LabelVE = ValueLabel("LabelVE", sPanel1);
    LabelPO = ValueLabel("LabelPO", sPanel1);
    LabelTM = ValueLabel("LabelTM", sPanel1);
    LabelPD = ValueLabel("LabelPD", sPanel1);
    ButtonTime = SpeedButton("ButtonTime", QStringLiteral("Установить"), sPanel1);
    ButtonPD = SpeedButton("ButtonPD", QStringLiteral("Установить"), sPanel1);
    ButtonPD->hide();
    ButtonOff = SpeedButton("ButtonOff", QStringLiteral("Отключиться"), sPanel1);

    // Two rows of label pairs keep the header within its 48 pixels and the window's width.
    auto* pairs = new QGridLayout;
    pairs->setContentsMargins(0, 0, 0, 0);
    pairs->setHorizontalSpacing(6);
    pairs->setVerticalSpacing(2);
    const auto pair = [&](int row, int column, const QString& caption, QLabel* value) {
        pairs->addWidget(new QLabel(caption, sPanel1), row, column, Qt::AlignRight);
        pairs->addWidget(value, row, column + 1);
    };
    pair(0, 0, QStringLiteral("Плата:"), LabelVE);
    pair(1, 0, QStringLiteral("ПО:"), LabelPO);
    pair(0, 2, QStringLiteral("Время:"), LabelTM);
    pair(1, 2, QStringLiteral("Дата произ.:"), LabelPD);
    pairs->addWidget(ButtonTime, 0, 4);
    pairs->addWidget(ButtonPD, 1, 4);

    auto* row = new QHBoxLayout(sPanel1);
    row->setContentsMargins(8, 2, 8, 2);
    row->addWidget(ImageLed);
    row->addSpacing(8);
    row->addLayout(pairs);
    row->addStretch(1);
    row->addWidget(ButtonOff);

    connect(ButtonTime, &QToolButton::clicked, this, &TFormBrnMain::ButtonTimeClick);
    connect(ButtonPD, &QToolButton::clicked, this, &TFormBrnMain::ButtonPDClick);
    connect(ButtonOff, &QToolButton::clicked, this, &TFormBrnMain::ButtonOffClick);
}

void TFormBrnMain::BuildDebugPanel() {
    PanelDebug = new QFrame;
    PanelDebug->setObjectName("PanelDebug");
    ListBoxDebug = new QListWidget(PanelDebug);
    ListBoxDebug->setObjectName("ListBoxDebug");
    ListBoxDebug->setUniformItemSizes(true);
    ListBoxDebug->setFont(TahomaFont(12));
    ListBoxDebug->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(PanelDebug);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBoxDebug);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    pmCopy = AddItem(PopupMenu1, "pmCopy", QStringLiteral("Копировать"));
    pmDebugClear = AddItem(PopupMenu1, "pmDebugClear", QStringLiteral("Очистить"));
    connect(pmCopy, &QAction::triggered, this, &TFormBrnMain::pmCopyClick);
    connect(pmDebugClear, &QAction::triggered, this, &TFormBrnMain::pmDebugClearClick);
    connect(ListBoxDebug, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListBoxDebug->mapToGlobal(at)); });
}

void TFormBrnMain::BuildProgressPanel() {
    PanelProgress = new QFrame(this);
    PanelProgress->setObjectName("PanelProgress");
    PanelProgress->setFixedSize(697, 157);
    PanelProgress->hide();

    LabelMsg = new QLabel(PanelProgress);
    LabelMsg->setObjectName("LabelMsg");
    LabelMsg->setFixedHeight(61);
    LabelMsg->setAlignment(Qt::AlignCenter);
    LabelMsg->setFont(TahomaFont(16));
    LabelMsg->setWordWrap(true);

    ProgressBar1 = new QProgressBar(PanelProgress);
    ProgressBar1->setObjectName("ProgressBar1");

    ButtonBreak = new QPushButton(QStringLiteral("Прервать"), PanelProgress);
    ButtonBreak->setObjectName("ButtonBreak");
    connect(ButtonBreak, &QPushButton::clicked, this, &TFormBrnMain::ButtonBreakClick);

    auto* layout = new QVBoxLayout(PanelProgress);
    layout->addWidget(LabelMsg);
    layout->addWidget(ProgressBar1);
    layout->addWidget(ButtonBreak, 0, Qt::AlignCenter);
}

} // namespace velt
