#pragma once

// ui/shell: the main window as a frame around the tabs: the board link's worker and
// its 500 ms timer, the header, status bar, progress and debug panels, the menus, and
// the routing of the board's answers to the tabs.

#include "link/link_window.h"
#include "ui/dialogs/skin_manager.h"
#include "ui/tabs/check_pictures.h"
#include "ui/tabs/tab_host.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace velt {

class TArchiveTab;
class TBoardAnswers;
class TBoardHistoryLine;
class TDatabaseTab;
class TJournalHub;
class TJournalTab;
class TUnsentCounter;
class TBrnThread;
class TFrameInd;
class TFrameParam;
class TTestTab;
class ServerRequestRunner;
class TVerdictPanel;
class UiJobQueue;

// The operator's main window. Its members are defined across files by concern:
//   form_brn_main.cpp       construction, FormCreate/FormShow/FormClose, menus, debug panel
//   main_layout.cpp         menus, status bar, header, progress panel, debug panel widgets
//   connection_control.cpp  StartLink/StopLink, QueueCommand, LED, online clock, Timer1Timer,
//                           ResetBoardView, progress panel
//   answer_dispatch.cpp     DispatchAnswer, HandleBoardLine
//   setup_tab.cpp           Setup tab rows, header "Установить" buttons
//   access_gate.cpp         CheckAccess
//   indicator_tab.cpp, gsm_tab.cpp, archive_tabs.cpp:
//                           the later tabs' controls and the hooks the window calls
// The verdict panel (TVerdictPanel), the Test tab (TTestTab) and the database tab
// (TDatabaseTab) are widgets of their own that reach the window through TabHost.
class TFormBrnMain : public QMainWindow, public LinkWindow, public TabHost {
    Q_OBJECT
public:
    explicit TFormBrnMain(QWidget* parent = nullptr);
    ~TFormBrnMain() override;

    // ---- lifecycle and menus (form_brn_main.cpp)
    void FormCreate();
    void FormShow();
    void FormClose();
    void mExitClick();
    void mAboutClick();
    void mSetupClick();
    void mPrintClick(); // print_labels.cpp
    void mPanelDebugClick();
    void pmCopyClick();
    void pmDebugClearClick();
    void AddDebugLine(const QString& text);
    void AddGsmLine(const QString& text);

    // ---- connection control (connection_control.cpp)
    void StartLink();
    void StopLink();
    // Bytes as they go on the wire (Windows-1251).
    void QueueCommand(const std::string& request) override;
    bool BoardReady() const override;
    void ResetBoardView();
    void SetOnlineState(bool online);
    void UpdateOnlineClock();
    void Timer1Timer();
    void ButtonOffClick();
    void ShowProgress(const QString& text, int maximum) override;
    void SetProgressText(const QString& text) override;
    bool SetProgressStep(int position) override;
    bool ProgressBreakRequested() const override { return BreakRequested; }
    void ButtonBreakClick();
    TBrnThread* Worker() const { return LinkThread.get(); }

    // ---- answer dispatch (answer_dispatch.cpp); texts are board bytes
    void DispatchAnswer(bool ok, const TASK& task);
    void HandleBoardLine(bool terminated, const std::string& line);

    // ---- Setup tab (setup_tab.cpp)
    void SetParam(TFrameParam* row, const QString& text);
    void FrameSNButtonWriteClick();
    void FrameCVButtonWriteClick();
    void FrameCSButtonWriteClick();
    void FrameCWButtonWriteClick();
    void FrameSVButtonWriteClick();
    void FrameSPButtonWriteClick();
    void ButtonTimeClick();
    void ButtonPDClick();
    void TabSheetSetupShow();

    // ---- access password (access_gate.cpp)
    bool CheckAccess() override;
    ServerRequestRunner& ServerRequests() override { return *ServerRunner; }
    TJournalHub& JournalHub() override { return *JournalService; }
    TBoardAnswers& BoardAnswers() override { return *LastAnswers; }

    // ---- production records (setup_tab.cpp)
    void mGetSerNumClick();

    // ---- Indicator tab (indicator_tab.cpp)
    void SendIndicator(const std::array<uint8_t, 9>& symbols);
    void StepIndicatorRun();
    void TabSheetIndShow();
    void ButtonAllSegClick();
    void ButtonSegNoneClick();
    void ButtonVertSegClick();
    void ButtonHorSegClick();
    void ButtonRuSegClick();
    void ButtonRunSymClick();

    // ---- GSM tab (gsm_tab.cpp)
    void TabSheetGsmShow();
    void ButtonGsmStartClick();
    void ButtonGsmStopClick();

    // ---- the worker's synchronised calls, run on the UI thread (connection_control.cpp)
    void SyncStatusText(const std::string& text) override;
    void SyncDebugLine(const std::string& line) override;
    void SyncAnswer(bool taskOk, const TASK& task) override;
    void SyncBoardLine(bool terminated, const std::string& line) override;
    void SyncLedState(int32_t ledState) override;
    void SyncReset() override;
    void SyncGsmProgress(const std::string& text) override;
    void SyncGsmResult(bool taskOk, int32_t level) override;

    // ---- controls, object names as the operator's documentation names them
    QLabel* StatusPanel[3] = {};
    QSplitter* Splitter1 = nullptr;
    QFrame* PanelDebug = nullptr;
    QListWidget* ListBoxDebug = nullptr;
    QWidget* PanelMain = nullptr;
    QFrame* sPanel1 = nullptr;
    QLabel* ImageLed = nullptr;
    QLabel* LabelVE = nullptr;
    QLabel* LabelPO = nullptr;
    QLabel* LabelTM = nullptr;
    QLabel* LabelPD = nullptr;
    QToolButton* ButtonTime = nullptr;
    QToolButton* ButtonPD = nullptr;
    QToolButton* ButtonOff = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetSetup = nullptr;
    TTestTab* TabSheetTest = nullptr;
    QWidget* TabSheetInd = nullptr;
    QWidget* TabSheetGsm = nullptr;
    QWidget* TabSheetDA = nullptr;
    QWidget* TabSheetMA = nullptr;
    TDatabaseTab* TabSheetDataBase = nullptr;
    QFrame* PanelProgress = nullptr;
    QLabel* LabelMsg = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* ButtonBreak = nullptr;
    QTimer* Timer1 = nullptr;

    QAction* mSetup = nullptr;
    QAction* mPrint = nullptr;
    QAction* mGetSerNum = nullptr;
    QAction* mExit = nullptr;
    QAction* mPanelDebug = nullptr;
    QAction* mAbout = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* pmCopy = nullptr;
    QAction* pmDebugClear = nullptr;

    // Setup tab
    TFrameParam* FrameSN = nullptr;
    TFrameParam* FrameCV = nullptr;
    TFrameParam* FrameCS = nullptr;
    TFrameParam* FrameCW = nullptr;
    TFrameParam* FrameSV = nullptr;
    TFrameParam* FrameSP = nullptr;
    QFrame* sPanel9 = nullptr;
    QLabel* LabelOnlineMsg = nullptr;
    QLabel* LabelOnline = nullptr;
    TVerdictPanel* VerdictPanel = nullptr;

    // Indicator tab
    TFrameInd* FrameInd1 = nullptr;
    CheckPictures ImageAllSeg, ImageSegNone;
    QPushButton *ButtonAllSeg = nullptr, *ButtonSegNone = nullptr, *ButtonVertSeg = nullptr,
                *ButtonHorSeg = nullptr, *ButtonRuSeg = nullptr, *ButtonRunSym = nullptr;

    // GSM tab
    CheckPictures ImageGLev;
    QPushButton* ButtonGsmStart = nullptr;
    QPushButton* ButtonGsmStop = nullptr;
    QListWidget* ListBoxGsm = nullptr;
    QLabel* LabelGsmResult = nullptr;
    QLineEdit* EditGsmMin = nullptr;
    QLineEdit* EditGsmMax = nullptr;

    // Archive tabs
    QLabel* LabelDACount = nullptr;
    QLabel* LabelMACount = nullptr;
    QTreeWidget* ListViewDA = nullptr;
    QTreeWidget* ListViewMA = nullptr;
    TArchiveTab* ArchiveDA = nullptr;
    TArchiveTab* ArchiveMA = nullptr;

    // ---- window state
    std::unique_ptr<TBrnThread> LinkThread;
    // Carries the worker's synchronised calls to the UI thread; a child of the window.
    UiJobQueue* LinkJobs = nullptr;
    // Production-server requests, one at a time off the UI thread; a child of the window.
    ServerRequestRunner* ServerRunner = nullptr;
    int32_t ClockOffset = 0;
    int32_t OffCountdown = 0;
    int32_t IndRunStep = 0;
    uint32_t IndRunTick = 0;
    bool AccessGranted = false;
    bool BreakRequested = false;
    uint32_t OnlineSince = 0;
    // The debug panel's width as the operator left it, kept while the panel is hidden.
    int PanelDebugWidth = 203;
    TSkinManager SkinManager;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // main_layout.cpp
    void BuildMenus();
    void BuildStatusBar();
    void BuildHeader(QWidget* parent);
    void BuildProgressPanel();
    void BuildDebugPanel();
    // one per tab
    void BuildSetupTab();
    void BuildIndicatorTab();
    void BuildGsmTab();
    void BuildArchiveTabs();
    void DockDebugPanel();

    // Archive hooks (archive_tabs.cpp)
    void ArchiveCountAnswer(bool daily, const std::string& value);
    void ArchiveRecordAnswer(bool daily, const std::string& line);
    void ResetArchives();
    void ArchiveExchangeEnded(const std::string& request);
    void TabSheetDAShow();
    void TabSheetMAShow();
    // GSM tab hook (gsm_tab.cpp)
    void ShowGsmLevel(bool ok, int level);

    void OnTabChanged(int index);
    void WriteRow(TFrameParam* row, const char* requestWord);

    // The verdict journal: its tab, the status bar's counter, the Setup tab's history line
    // (journal_wiring.cpp).
    void BuildJournal();
    void OpenJournal();
    TJournalHub* JournalService = nullptr;
    TBoardAnswers* LastAnswers = nullptr;
    TJournalTab* TabSheetJournal = nullptr;
    TUnsentCounter* LabelUnsent = nullptr;
    TBoardHistoryLine* LabelHistory = nullptr;

    bool Closed = false;
    bool ExitRequested = false;
};

} // namespace velt
