/*
 * Builds the main window and runs its life cycle. The constructor sets the data folder and log,
 * then creates the menus, status bar, header, tabs and the splitter that holds the debug panel.
 * FormCreate then loads settings, opens the journal and starts the link before the 500 ms timer
 * starts. Each show that is not spontaneous restores placement and column widths. closeEvent may
 * first send a release to an idle board and retry the close, and FormClose stops the helpers and
 * the link and saves settings once, guarded by Closed, whether it is reached from a close or from
 * the destructor.
 */
#include "ui/shell/form_brn_main.h"

#include "labels/label_report_list.h"
#include "link/board_protocol.h"
#include "link/brn_thread.h"
#include "link/process_state.h"
#include "storage/app_folders.h"
#include "storage/legacy_com_port.h"
#include "storage/password_hash.h"
#include "ui/common/diagnostic_log.h"
#include "ui/common/diagnostics_saver.h"
#include "ui/common/form_placement.h"
#include "ui/common/journal_hub.h"
#include "ui/common/pictures.h"
#include "ui/common/server_request.h"
#include "ui/common/settings_access.h"
#include "ui/common/ui_job_queue.h"
#include "ui/dialogs/form_setup.h"
#include "ui/dialogs/save_failure_box.h"
#include "ui/shell/debug_panel.h"
#include "ui/shell/header_bar.h"
#include "ui/shell/progress_panel.h"
#include "ui/shell/run_strip.h"
#include "ui/tabs/archive_tab.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/database_tab.h"
#include "ui/tabs/gsm_tab.h"
#include "ui/tabs/indicator_tab.h"
#include "ui/tabs/setup_tab.h"
#include "ui/tabs/test_tab.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velt {

namespace {

// Debug panel width used when the settings hold no saved PanelDebugWidth.
constexpr int PanelDebugDesignWidth = 203;

} // namespace

TFormBrnMain::TFormBrnMain(QWidget* parent) : QMainWindow(parent) {
    // The data folder is set first because the DiagnosticLog below is given DataFolder().
    SetDataFolder(GetDataFolder("VeltMaster"));
    DiagLog = std::make_unique<DiagnosticLog>(DataFolder());
    qCInfo(VeltUi).noquote() << "started" << QApplication::applicationVersion() << "data folder"
                             << QString::fromStdString(DataFolder());

    setObjectName("FormBrnMain");
    LinkJobs = new UiJobQueue(this);
    ServerRunner = new ServerRequestRunner(this);
    DiagnosticsSaver = new TDiagnosticsSaver(this);
    setWindowTitle(QStringLiteral("Настройка и проверка адаптера GSM для счётчика ВЕЛТ-X"));
    setFont(TahomaFont(13));
    resize(922, 571);

    BuildMenus();
    BuildStatusBar();

    auto* panelMain = new QWidget;
    panelMain->setObjectName("PanelMain");
    Header = new THeaderBar(panelMain);
    // Setting the clock or the production date sends the present moment from BoardTimeNow() as a
    // decimal number after the key, asked on the window's behalf.
    connect(Header, &THeaderBar::SetClockClicked, this,
            [this] { QueueCommand("@TM=" + std::to_string(BoardTimeNow()), AskerWindow); });
    connect(Header, &THeaderBar::SetProducedClicked, this,
            [this] { QueueCommand("@PD=" + std::to_string(BoardTimeNow()), AskerWindow); });
    connect(Header, &THeaderBar::ReleaseClicked, this, &TFormBrnMain::ReleaseBoard);
    PageControl1 = new QTabWidget(panelMain);
    PageControl1->setObjectName("PageControl1");
    auto* mainLayout = new QVBoxLayout(panelMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    RunStrip = new TRunStrip(panelMain);
    mainLayout->addWidget(Header);
    mainLayout->addWidget(RunStrip);
    // Stretch factor 1 gives the tabs all the height the header and run strip leave free.
    mainLayout->addWidget(PageControl1, 1);
    // BuildTabs needs PageControl1 and, through BuildJournal, the status bar built above, so the
    // unsent counter lands after the three status panels.
    BuildTabs();
    BuildRun();

    PanelDebug = new TDebugPanel;
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName("Splitter1");
    Splitter1->addWidget(panelMain);
    Splitter1->addWidget(PanelDebug);
    // Only the main pane grows with the window; the debug panel keeps its width, and the main pane
    // can never be collapsed away.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setCollapsible(0, false);
    // A drag is recorded only while the panel shows, so moves made while it is hidden leave the
    // saved width alone.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        if (PanelDebug->isVisible()) {
            PanelDebugWidth = PanelDebug->width();
        }
    });
    setCentralWidget(Splitter1);
    // Hidden here; FormCreate shows it again when the PanelDebug setting asks for it.
    PanelDebug->hide();

    PanelProgress = new TProgressPanel(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFormBrnMain::Timer1Timer);

    // FormCreate runs before the timer starts, so the first tick comes after the settings are
    // loaded and StartLink has run.
    FormCreate();
    Timer1->start();
    if (SetupBool("SelfCheckAtStart", false)) {
        // A zero delay runs the self-check from the event loop once construction is over; the
        // action is found by the object name set in BuildMenus.
        QTimer::singleShot(0, this, [this] { findChild<QAction*>("mSelfCheck")->trigger(); });
    }
}

void TFormBrnMain::BuildTabs() {
    TabSheetSetup = new TSetupTab(*this);
    PageControl1->addTab(TabSheetSetup, QStringLiteral(" Настройка "));
    // A good board recorded on the Setup tab is released at once unless AutoDisconnect is off; it
    // defaults to on.
    connect(TabSheetSetup, &TSetupTab::GoodBoardRecorded, this, [this] {
        if (SetupBool("AutoDisconnect", true)) {
            ReleaseBoard();
        }
    });
    TabSheetTest = new TTestTab(*this);
    PageControl1->addTab(TabSheetTest, QStringLiteral(" Проверка "));
    connect(TabSheetTest, &TTestTab::VerdictReady, this,
            [this] { PageControl1->setCurrentWidget(TabSheetInd); });
    TabSheetInd = new TIndicatorTab(*this);
    PageControl1->addTab(TabSheetInd, QStringLiteral(" Индикатор "));
    TabSheetGsm = new TGsmTab(*this);
    PageControl1->addTab(TabSheetGsm, QStringLiteral(" GSM "));
    // Builds the archive tabs' link to the board for one asker: queue a request, report readiness,
    // hand an exchange straight to the worker (skipped when there is no worker or it is not
    // ready), and drop exchanges by prefix, giving an empty list without a worker.
    const auto board = [this](AskerSet asker) {
        return TArchiveTab::BoardLink{
            [this, asker](const std::string& r) { QueueCommand(r, asker); },
            [this] { return BoardReady(); },
            [this, asker](const std::string& r) {
                if (LinkThread && LinkThread->Ready()) {
                    LinkThread->AddExchange(r, true, asker, true);
                }
            },
            [this](const std::string& prefix) {
                return LinkThread ? LinkThread->DropBulkExchanges(prefix)
                                  : std::vector<std::string>{};
            }};
    };
    ArchiveDA = new TArchiveTab(ArchiveKind::Daily, board(AskerArchiveDay));
    PageControl1->addTab(ArchiveDA, QStringLiteral(" Суточный архив "));
    ArchiveMA = new TArchiveTab(ArchiveKind::Monthly, board(AskerArchiveMonth));
    PageControl1->addTab(ArchiveMA, QStringLiteral(" Месячный архив "));
    TabSheetDataBase = new TDatabaseTab(*this);
    PageControl1->addTab(TabSheetDataBase, QStringLiteral(" База данных "));
    // BuildJournal adds the journal tab after the database tab and hooks a history line into
    // TabSheetSetup, which must exist by now.
    BuildJournal();
    BuildAnswerReceivers();
    PageControl1->setCurrentIndex(0);
    // Connecting last keeps the tab additions and the initial selection from calling OnTabChanged.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormBrnMain::OnTabChanged);
}

TFormBrnMain::~TFormBrnMain() {
    // A window destroyed without being closed still stops its worker.
    FormClose();
}

// Settings open first because every SetupBool, SetupText and SetupInt below reads them; the
// journal opens before the link starts.
void TFormBrnMain::FormCreate() {
    OpenSettings("VeltMaster.ini");
    SkinManager.LoadSkin();
    SetLocalNetInterface(SetupText("LocalNetInterface", QStringLiteral("0.0.0.0")).toStdString());
    PrintableLabels.Load(PrintableLabelsFileName());
    const bool debugPanel = SetupBool("PanelDebug", false);
    mPanelDebug->setChecked(debugPanel);
    PanelDebug->setVisible(debugPanel);
    // The window is not shown yet, so FormShow docks the panel again once the splitter has its
    // real width.
    PanelDebugWidth = SetupInt("PanelDebugWidth", PanelDebugDesignWidth);
    DockDebugPanel();
    // A stored Debug value wins; without one, the flag keeps its present value.
    DebugFlag() = SetupBool("Debug", DebugFlag().load());
    TabSheetGsm->LoadSettings();
    if (SettingsIni()) {
        AdoptPlainPassword(*SettingsIni());
    }
    // When old settings carried a COM port, a permanent status bar notice tells the operator which
    // port was picked instead.
    if (SettingsIni() && AdoptLegacyComPort(*SettingsIni())) {
        auto* notice =
            new QLabel(QStringLiteral("Порт из старых настроек: выбран первый адаптер USB"));
        notice->setObjectName("LabelPortNotice");
        statusBar()->addPermanentWidget(notice);
    }
    OpenJournal();
    StartLink();
    TabSheetSetup->LoadFaultTexts();
    TabSheetDataBase->LoadSettings();
}

void TFormBrnMain::FormShow() {
    RestoreFormPlacement(*this);
    TabSheetDataBase->RestoreColumns();
    ArchiveDA->RestoreColumns();
    ArchiveMA->RestoreColumns();
    // The splitter lays its panes out as the window first appears; the panel's width
    // is set once that is done.
    QTimer::singleShot(0, this, &TFormBrnMain::DockDebugPanel);
}

void TFormBrnMain::FormClose() {
    // Reached from closeEvent and again from the destructor; the flag makes the second call return
    // at once.
    if (Closed) {
        return;
    }
    Closed = true;
    // A request still running is cut short: the window closes at once. The sender stops
    // first, so that a verdict's request waiting for it returns; a verdict still waiting
    // for the board's answers is journaled now, to be sent at the next start.
    // The bundle reads the journal: it stops before the journal goes.
    DiagnosticsSaver->Stop();
    JournalService->Stop();
    LastAnswers->Clear();
    ServerRunner->Stop();
    Timer1->stop();
    qApp->removeEventFilter(this);
    ClosingFlag() = true;
    StopLink();
    SaveFormPlacement(*this);
    // The width saved is the last one recorded while the panel was visible, not the hidden panel's
    // present width.
    WriteIniInt(SetupSection, "PanelDebugWidth", PanelDebugWidth);
    TabSheetDataBase->SaveSettings();
    ArchiveDA->SaveColumns();
    ArchiveMA->SaveColumns();
    SkinManager.SaveSkin();
    // Each entry gives a display name, a file name and a saver that reports an error code through
    // its int argument; CloseSettings comes only after this save.
    SaveAtClose(
        this,
        {{QStringLiteral("отметки этикеток"), QString::fromStdString(PrintableLabelsFileName()),
          [](int& error) { return PrintableLabels.Save(PrintableLabelsFileName(), error); }},
         {QStringLiteral("настройки"),
          SettingsIni() ? QString::fromStdString(SettingsIni()->GetFileName()) : QString(),
          [](int& error) { return SaveSettings(error); }}});
    CloseSettings();
    qCInfo(VeltUi) << "closed";
}

void TFormBrnMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising; only
    // shows the program asks for restore placement and columns.
    if (!event->spontaneous()) {
        FormShow();
    }
}

// An idle board is released with "@EX=1" first; the close goes on 50 ms later, which
// gives the worker the moment it needs to send it before the link is cut.
void TFormBrnMain::closeEvent(QCloseEvent* event) {
    // The detour is taken once: ExitRequested sends the retried close straight to FormClose, and
    // it is skipped when there is no worker or it is not in StateReady.
    if (!Closed && !ExitRequested && LinkThread && LinkThread->State() == StateReady) {
        ExitRequested = true;
        QueueCommand("@EX=1", AskerWindow);
        event->ignore();
        // Calling close again re-enters closeEvent 50 ms later.
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    FormClose();
    event->accept();
}

void TFormBrnMain::mSetupClick() {
    // The setup dialog opens only with access granted; afterwards the journal rereads its server
    // settings, which the dialog may have changed.
    if (!CheckAccess()) {
        return;
    }
    TFormSetup setup(SkinManager, this);
    setup.exec();
    JournalService->RefreshServerConfig();
}

void TFormBrnMain::AddDebugLine(const QString& text) {
    PanelDebug->AddLine(text);
}

void TFormBrnMain::OnTabChanged(int index) {
    const QWidget* page = PageControl1->widget(index);
    if (page == TabSheetSetup) {
        // A GSM modem check under way keeps the operator on the Test tab.
        if (TabSheetTest->ModemStage() != ModemCheckStage::Idle) {
            PageControl1->setCurrentWidget(TabSheetTest);
        }
        TabSheetSetup->Shown();
    } else if (page == TabSheetTest) {
        TabSheetTest->Shown();
    } else if (page == TabSheetInd) {
        TabSheetInd->Shown();
    } else if (page == TabSheetGsm) {
        TabSheetGsm->Shown();
    }
    // A separate chain, checked after any match above; the journal and database tabs get no call
    // here.
    if (page == ArchiveDA) {
        ArchiveDA->TabSheetShow();
    } else if (page == ArchiveMA) {
        ArchiveMA->TabSheetShow();
    }
}

} // namespace velt
