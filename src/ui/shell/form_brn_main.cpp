#include "ui/shell/form_brn_main.h"

#include "labels/label_report_list.h"
#include "link/brn_thread.h"
#include "link/process_state.h"
#include "storage/app_folders.h"
#include "storage/legacy_com_port.h"
#include "ui/common/form_placement.h"
#include "ui/common/journal_hub.h"
#include "ui/common/pictures.h"
#include "ui/common/server_request.h"
#include "ui/common/settings_access.h"
#include "ui/common/ui_job_queue.h"
#include "ui/dialogs/form_about.h"
#include "ui/dialogs/form_setup.h"
#include "ui/dialogs/save_failure_box.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/database_tab.h"
#include "ui/tabs/fault_texts.h"
#include "ui/tabs/frame_param.h"
#include "ui/tabs/test_tab.h"
#include "ui/tabs/verdict_panel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velt {

namespace {

constexpr int DebugLinesMax = 200;
constexpr int PanelDebugDesignWidth = 203;

} // namespace

TFormBrnMain::TFormBrnMain(QWidget* parent) : QMainWindow(parent) {
    SetDataFolder(GetDataFolder("VeltMaster"));

    setObjectName("FormBrnMain");
    LinkJobs = new UiJobQueue(this);
    ServerRunner = new ServerRequestRunner(this);
    setWindowTitle(QStringLiteral("Настройка и проверка адаптера GSM для счётчика ВЕЛТ-X"));
    setFont(TahomaFont(13));
    resize(922, 571);

    BuildMenus();
    BuildStatusBar();

    PanelMain = new QWidget;
    PanelMain->setObjectName("PanelMain");
    BuildHeader(PanelMain);
    PageControl1 = new QTabWidget(PanelMain);
    PageControl1->setObjectName("PageControl1");
    auto* mainLayout = new QVBoxLayout(PanelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(sPanel1);
    mainLayout->addWidget(PageControl1, 1);

    BuildSetupTab();
    TabSheetTest = new TTestTab(*this);
    PageControl1->addTab(TabSheetTest, QStringLiteral(" Проверка "));
    connect(TabSheetTest, &TTestTab::VerdictReady, this,
            [this] { PageControl1->setCurrentWidget(TabSheetInd); });
    BuildIndicatorTab();
    BuildGsmTab();
    BuildArchiveTabs();
    TabSheetDataBase = new TDatabaseTab(*this);
    PageControl1->addTab(TabSheetDataBase, QStringLiteral(" База данных "));
    BuildJournal();

    BuildDebugPanel();
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName("Splitter1");
    Splitter1->addWidget(PanelMain);
    Splitter1->addWidget(PanelDebug);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setCollapsible(0, false);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        if (PanelDebug->isVisible()) {
            PanelDebugWidth = PanelDebug->width();
        }
    });
    setCentralWidget(Splitter1);
    PanelDebug->hide();

    BuildProgressPanel();

    ImageLed->setPixmap(SvgPixmap("led_gray", 32));
    PageControl1->setCurrentIndex(0);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormBrnMain::OnTabChanged);

    connect(mPrint, &QAction::triggered, this, &TFormBrnMain::mPrintClick);
    mGetSerNum->setEnabled(false);
    FrameSN->Edit1->setEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFormBrnMain::Timer1Timer);

    FormCreate();
    Timer1->start();
    if (SetupBool("SelfCheckAtStart", false)) {
        QTimer::singleShot(0, this, [this] { findChild<QAction*>("mSelfCheck")->trigger(); });
    }
}

TFormBrnMain::~TFormBrnMain() {
    // A window destroyed without being closed still stops its worker.
    FormClose();
}

void TFormBrnMain::FormCreate() {
    OpenSettings("VeltMaster.ini");
    SkinManager.LoadSkin();
    SetLocalNetInterface(SetupText("LocalNetInterface", QStringLiteral("0.0.0.0")).toStdString());
    PrintableLabels.Load(PrintableLabelsFileName());
    const bool debugPanel = SetupBool("PanelDebug", false);
    mPanelDebug->setChecked(debugPanel);
    PanelDebug->setVisible(debugPanel);
    PanelDebugWidth = SetupInt("PanelDebugWidth", PanelDebugDesignWidth);
    DockDebugPanel();
    DebugFlag() = SetupBool("Debug", DebugFlag().load());
    EditGsmMin->setText(QString::number(SetupInt("GsmMin", 1)));
    EditGsmMax->setText(QString::number(SetupInt("GsmMax", 32)));
    if (SettingsIni() && AdoptLegacyComPort(*SettingsIni())) {
        auto* notice =
            new QLabel(QStringLiteral("Порт из старых настроек: выбран первый адаптер USB"));
        notice->setObjectName("LabelPortNotice");
        statusBar()->addPermanentWidget(notice);
    }
    OpenJournal();
    StartLink();
    VerdictPanel->LoadFaultTexts();
    TabSheetDataBase->LoadSettings();
}

void TFormBrnMain::FormShow() {
    RestoreFormPlacement(*this);
    TabSheetDataBase->RestoreColumns();
    ReadColumnWidths(ListViewDA);
    ReadColumnWidths(ListViewMA);
    // The splitter lays its panes out as the window first appears; the panel's width
    // is set once that is done.
    QTimer::singleShot(0, this, &TFormBrnMain::DockDebugPanel);
}

void TFormBrnMain::FormClose() {
    if (Closed) {
        return;
    }
    Closed = true;
    // A request still running is cut short: the window closes at once. The sender stops
    // first, so that a verdict's request waiting for it returns; a verdict still waiting
    // for the board's answers is journaled now, to be sent at the next start.
    JournalService->Stop();
    LastAnswers->Clear();
    ServerRunner->Stop();
    Timer1->stop();
    ClosingFlag() = true;
    StopLink();
    SaveFormPlacement(*this);
    WriteIniInt(SetupSection, "PanelDebugWidth", PanelDebugWidth);
    TabSheetDataBase->SaveSettings();
    WriteColumnWidths(ListViewDA);
    WriteColumnWidths(ListViewMA);
    SkinManager.SaveSkin();
    SaveAtClose(
        this,
        {{QStringLiteral("отметки этикеток"), QString::fromStdString(PrintableLabelsFileName()),
          [](int& error) { return PrintableLabels.Save(PrintableLabelsFileName(), error); }},
         {QStringLiteral("настройки"),
          SettingsIni() ? QString::fromStdString(SettingsIni()->GetFileName()) : QString(),
          [](int& error) { return SaveSettings(error); }}});
    CloseSettings();
}

void TFormBrnMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

// An idle board is released with "@EX=1" first; the close goes on 50 ms later, which
// gives the worker the moment it needs to send it before the link is cut.
void TFormBrnMain::closeEvent(QCloseEvent* event) {
    if (!Closed && !ExitRequested && LinkThread && LinkThread->State == StateReady) {
        ExitRequested = true;
        QueueCommand("@EX=1");
        event->ignore();
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    FormClose();
    event->accept();
}

void TFormBrnMain::mExitClick() {
    close();
}

void TFormBrnMain::mAboutClick() {
    TFormAbout about(this);
    about.exec();
}

void TFormBrnMain::mSetupClick() {
    if (!CheckAccess()) {
        return;
    }
    TFormSetup setup(SkinManager, this);
    setup.exec();
    JournalService->RefreshServerConfig();
}

void TFormBrnMain::mPanelDebugClick() {
    // The action has toggled its own check mark already.
    const bool visible = mPanelDebug->isChecked();
    PanelDebug->setVisible(visible);
    if (LinkThread) {
        LinkThread->DebugLinesWanted = visible;
    }
    WriteIniBool(SetupSection, "PanelDebug", visible);
    if (visible) {
        DockDebugPanel();
    }
}

void TFormBrnMain::DockDebugPanel() {
    const int total = Splitter1->width() > PanelDebugWidth ? Splitter1->width() : width();
    Splitter1->setSizes({std::max(0, total - PanelDebugWidth), PanelDebugWidth});
}

void TFormBrnMain::pmCopyClick() {
    QString text;
    for (int i = 0; i < ListBoxDebug->count(); ++i) {
        text += ListBoxDebug->item(i)->text() + QStringLiteral("\r\n");
    }
    CopyTextToClipboard(text);
}

void TFormBrnMain::pmDebugClearClick() {
    ListBoxDebug->clear();
}

void TFormBrnMain::AddDebugLine(const QString& text) {
    if (PanelDebug->isHidden()) {
        return;
    }
    ListBoxDebug->addItem(text);
    ListBoxDebug->setCurrentRow(ListBoxDebug->count() - 1);
    if (ListBoxDebug->count() > DebugLinesMax) {
        delete ListBoxDebug->takeItem(0);
    }
}

void TFormBrnMain::AddGsmLine(const QString& text) {
    ListBoxGsm->addItem(text);
    ListBoxGsm->setCurrentRow(ListBoxGsm->count() - 1);
}

void TFormBrnMain::OnTabChanged(int index) {
    const QWidget* page = PageControl1->widget(index);
    if (page == TabSheetSetup) {
        TabSheetSetupShow();
    } else if (page == TabSheetTest) {
        TabSheetTest->Shown();
    } else if (page == TabSheetInd) {
        TabSheetIndShow();
    } else if (page == TabSheetGsm) {
        TabSheetGsmShow();
    }
    if (page == TabSheetDA) {
        TabSheetDAShow();
    } else if (page == TabSheetMA) {
        TabSheetMAShow();
    }
    // The other tabs' show handlers join here with their issues.
}

} // namespace velt
