#pragma once

// ui/shell: the main window as a frame around the tabs: the board link's worker and
// its 500 ms timer, the header, status bar, progress and debug panels, the menus, and
// the routing of the board's answers to the tabs.
//
// Threads, each reaching the UI thread one way only: a job posted to a UiJobQueue.
// - The UI thread: every widget, timer and dialog, the settings, printing, the journal's
//   writes for the operator's actions.
// - The link worker (TBrnThread, started by StartLink): the link, the exchange log, its
//   task list and its state; the window reads the state and asks through its methods.
//   Posts to LinkJobs and waits for each job (the synchronised calls).
// - The server-request runner (ServerRequestRunner): one HTTPS request at a time; posts
//   its outcome to its own queue.
// - The verdict sender (VerdictSender in TJournalHub): sends queued verdicts; shares the
//   journal under the journal's lock; posts "changed" to the hub's queue.
// - The self-check runner (SelfCheckRunner in TFormSelfCheck): the probes; posts each
//   line and its end to the form's queue.

#include "link/link_window.h"
#include "run/board_run.h"
#include "ui/dialogs/skin_manager.h"
#include "ui/tabs/tab_host.h"

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QSplitter;
class QTabWidget;
class QTimer;

namespace velt {

struct BoardAnswer;
class DiagnosticLog;
class ServerRequestRunner;
class TDiagnosticsSaver;
class TArchiveTab;
class TBoardAnswers;
class TBrnThread;
class TDatabaseTab;
class TDebugPanel;
class TGsmTab;
class THeaderBar;
class TIndicatorTab;
class TJournalHub;
class TProgressPanel;
class TRunStrip;
class TSetupTab;
class TTestTab;
class TUnsentCounter;
class UiJobQueue;

// The operator's main window, its members defined across this folder by concern:
// form_brn_main.cpp (construction, open and close), main_layout.cpp (menus, status bar),
// connection_control.cpp (the worker, the 500 ms tick, the synchronised calls),
// answer_dispatch.cpp, access_gate.cpp, journal_wiring.cpp, print_labels.cpp. Each tab is
// a widget of its own that reaches the window only through TabHost.
class TFormBrnMain : public QMainWindow, public LinkWindow, public TabHost, private RunPeer {
    Q_OBJECT
public:
    explicit TFormBrnMain(QWidget* parent = nullptr);
    ~TFormBrnMain() override;

    // The 500 ms tick: online clock, re-handshake after failures, the release countdown,
    // the Test and Indicator tabs' polling.
    void Timer1Timer();
    // The board went away: header, tabs and archives cleared, the Setup tab shown.
    void ResetBoardView();
    // The answer dispatcher: answers routed by their key, and lines the board sends
    // unasked; texts are board bytes.
    void DispatchAnswer(bool ok, const TASK& task);
    void HandleBoardLine(bool terminated, const std::string& line);
    // A line in the debug panel while it is shown.
    void AddDebugLine(const QString& text);
    void StopLink();
    TBrnThread* Worker() const { return LinkThread.get(); }
    const BoardRun& Run() const { return *BoardRunner; }

    // ---- what the tabs are given (TabHost)
    // Bytes as they go on the wire (Windows-1251).
    void QueueCommand(const std::string& request, AskerSet asker) override;
    bool TabOpen(const QWidget* tab) const override;
    bool BoardReady() const override;
    bool BoardIdle() const override;
    void StartModemCheck() override;
    bool StopModemCheck() override;
    bool CheckAccess() override;
    ServerRequestRunner& ServerRequests() override { return *ServerRunner; }
    TJournalHub& JournalHub() override { return *JournalService; }
    TBoardAnswers& BoardAnswers() override { return *LastAnswers; }
    void ShowProgress(const QString& text, int maximum) override;
    void SetProgressText(const QString& text) override;
    bool SetProgressStep(int position) override;
    bool ProgressBreakRequested() const override;

    // ---- the worker's synchronised calls, run on the UI thread (LinkWindow)
    void SyncStatusText(const std::string& text) override;
    void SyncDebugLine(const std::string& line) override;
    void SyncAnswer(bool taskOk, const TASK& task) override;
    void SyncBoardLine(bool terminated, const std::string& line) override;
    void SyncLedState(int32_t ledState) override;
    void SyncReset() override;
    void SyncGsmProgress(const std::string& text) override;
    void SyncGsmResult(bool taskOk, int32_t level) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // First, so that it is the last to go: everything below may log, and the bundle's
    // thread flushes it (stopped in FormClose).
    std::unique_ptr<DiagnosticLog> DiagLog;

    void BuildTabs();
    // answer_dispatch.cpp: who receives the answers to whose requests.
    void BuildAnswerReceivers();
    void AddAnswerReceiver(AskerSet asker, std::function<void(const BoardAnswer&)> receive);
    void BuildMenus();     // main_layout.cpp
    void BuildStatusBar(); // main_layout.cpp
    void BuildJournal();   // journal_wiring.cpp
    void OpenJournal();    // journal_wiring.cpp
    void FormCreate();
    void FormShow();
    void FormClose();
    void StartLink();
    void DockDebugPanel();
    void mSetupClick();
    void mPrintClick(); // print_labels.cpp
    // The marked templates printed with `serial`; what failed, one line per label.
    QStringList PrintMarkedLabels(const QString& serial);
    // run_control.cpp: the board run's strip, settings, keys and its bench.
    void BuildRun();
    RunSettings ReadRunSettings() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RunKeyPressed(RunKey key);
    void AskBoard(const std::string& request) override;
    void StartGsmCheck() override;
    void RecordVerdict(bool good, const std::string& faultText) override;
    void PrintLabels() override;
    void ReleaseBoard() override;
    void AskFaultText(const std::string& current) override;
    void RunChanged() override;
    void JournalRun();
    void mSaveDiagnosticsClick(); // save_diagnostics.cpp
    void mPanelDebugClick();
    void UpdateOnlineClock();
    void OnTabChanged(int index);

    std::unique_ptr<TBrnThread> LinkThread;
    std::vector<std::pair<AskerSet, std::function<void(const BoardAnswer&)>>> AnswerReceivers;
    // Carries the worker's synchronised calls to the UI thread.
    UiJobQueue* LinkJobs = nullptr;
    // Production-server requests, one at a time off the UI thread.
    ServerRequestRunner* ServerRunner = nullptr;
    TJournalHub* JournalService = nullptr;
    // Writes a diagnostics bundle on a thread of its own: it reads the log and the journal.
    TDiagnosticsSaver* DiagnosticsSaver = nullptr;
    TBoardAnswers* LastAnswers = nullptr;
    std::unique_ptr<BoardRun> BoardRunner;
    TRunStrip* RunStrip = nullptr;
    // The board has taken the handshake: its run starts once the view has been reset.
    bool RunDue = false;
    RunPhase RunPhaseShown = RunPhase::Idle; // the phase last shown, to journal each run once
    TSkinManager SkinManager;

    THeaderBar* Header = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TSetupTab* TabSheetSetup = nullptr;
    TTestTab* TabSheetTest = nullptr;
    TIndicatorTab* TabSheetInd = nullptr;
    TGsmTab* TabSheetGsm = nullptr;
    TArchiveTab* ArchiveDA = nullptr;
    TArchiveTab* ArchiveMA = nullptr;
    TDatabaseTab* TabSheetDataBase = nullptr;
    QWidget* TabSheetJournal = nullptr;
    QSplitter* Splitter1 = nullptr;
    TDebugPanel* PanelDebug = nullptr;
    TProgressPanel* PanelProgress = nullptr;
    QLabel* StatusPanel[3] = {};
    TUnsentCounter* LabelUnsent = nullptr;
    QAction* mPanelDebug = nullptr;
    QTimer* Timer1 = nullptr;

    int32_t OffCountdown = 0;
    uint32_t OnlineSince = 0;
    // The debug panel's width as the operator left it, kept while the panel is hidden.
    int PanelDebugWidth = 203;
    bool AccessGranted = false;
    bool Closed = false;
    bool ExitRequested = false;
};

} // namespace velt
