#pragma once

// ui/shell: the main window as a frame around the tabs: the board link's worker and
// its 500 ms timer, the header, status bar, progress and debug panels, the menus, and
// the routing of the board's answers to the tabs.

#include "link/link_window.h"
#include "ui/dialogs/skin_manager.h"
#include "ui/tabs/tab_host.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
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
class TGsmTab;
class TIndicatorTab;
class TSetupTab;
class TTestTab;
class ServerRequestRunner;
class UiJobQueue;

// The operator's main window. Its members are defined across files by concern:
//   form_brn_main.cpp       construction, FormCreate/FormShow/FormClose, menus, debug panel
//   main_layout.cpp         menus, status bar, header, progress panel, debug panel widgets
//   connection_control.cpp  StartLink/StopLink, QueueCommand, LED, online clock, Timer1Timer,
//                           ResetBoardView, the header's buttons, progress panel
//   answer_dispatch.cpp     DispatchAnswer, HandleBoardLine
//   access_gate.cpp         CheckAccess
//   archive_tabs.cpp        the archive tabs' hooks
// The Setup tab with its verdict panel (TSetupTab, TVerdictPanel), the Test, Indicator and
// GSM tabs (TTestTab, TIndicatorTab, TGsmTab) and the database tab (TDatabaseTab) are
// widgets of their own that reach the window through TabHost.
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

    // ---- connection control (connection_control.cpp)
    void StartLink();
    void StopLink();
    // Bytes as they go on the wire (Windows-1251).
    void QueueCommand(const std::string& request) override;
    bool BoardReady() const override;
    bool BoardIdle() const override;
    void StartModemCheck() override;
    bool StopModemCheck() override;
    void ResetBoardView();
    void SetOnlineState(bool online);
    void UpdateOnlineClock();
    void Timer1Timer();
    void ButtonOffClick();
    void ButtonTimeClick();
    void ButtonPDClick();
    void ShowProgress(const QString& text, int maximum) override;
    void SetProgressText(const QString& text) override;
    bool SetProgressStep(int position) override;
    bool ProgressBreakRequested() const override { return BreakRequested; }
    void ButtonBreakClick();
    TBrnThread* Worker() const { return LinkThread.get(); }

    // ---- answer dispatch (answer_dispatch.cpp); texts are board bytes
    void DispatchAnswer(bool ok, const TASK& task);
    void HandleBoardLine(bool terminated, const std::string& line);

    // ---- access password (access_gate.cpp)
    bool CheckAccess() override;
    ServerRequestRunner& ServerRequests() override { return *ServerRunner; }
    TJournalHub& JournalHub() override { return *JournalService; }
    TBoardAnswers& BoardAnswers() override { return *LastAnswers; }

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
    TSetupTab* TabSheetSetup = nullptr;
    TTestTab* TabSheetTest = nullptr;
    TIndicatorTab* TabSheetInd = nullptr;
    TGsmTab* TabSheetGsm = nullptr;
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
    void BuildArchiveTabs(); // archive_tabs.cpp
    void DockDebugPanel();

    // Archive hooks (archive_tabs.cpp)
    void ArchiveCountAnswer(bool daily, const std::string& value);
    void ArchiveRecordAnswer(bool daily, const std::string& line);
    void ResetArchives();
    void ArchiveExchangeEnded(const std::string& request);
    void TabSheetDAShow();
    void TabSheetMAShow();

    void OnTabChanged(int index);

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
