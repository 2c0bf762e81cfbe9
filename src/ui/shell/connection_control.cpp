// The window's side of the board link: the worker, the request queue, the LED and the
// online clock, the 500 ms timer and the progress panel.
#include "ui/shell/form_brn_main.h"

#include "link/brn_thread.h"
#include "link/process_state.h"
#include "platform/clock.h"
#include "platform/diag_log.h"
#include "ui/common/settings_access.h"
#include "ui/common/ui_job_queue.h"
#include "ui/shell/debug_panel.h"
#include "ui/shell/header_bar.h"
#include "ui/shell/progress_panel.h"
#include "ui/tabs/archive_tab.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/gsm_tab.h"
#include "ui/tabs/indicator_tab.h"
#include "ui/tabs/setup_tab.h"
#include "ui/tabs/test_tab.h"

#include <QLabel>
#include <QTabWidget>
#include <algorithm>
#include <utility>

namespace velt {

namespace {

// Timer1Timer resets the view and handshakes again once the worker's failure count exceeds this,
// i.e. on the 51st failure.
constexpr int32_t FailuresBeforeRehandshake = 50;
// At the 500 ms tick, the released board is forgotten about 2.5 s after ReleaseBoard.
constexpr int32_t OffCountdownTicks = 5;

} // namespace

void TFormBrnMain::StartLink() {
    // Stopping first means a second StartLink never leaves two workers running.
    StopLink();
    // A window created after another one closed in this process (tests) starts afresh.
    ClosingFlag() = false;
    // Out-of-range settings are pulled into 50..5000, so 20 becomes 50 and 10000 becomes 5000. The
    // default is 200.
    const int timeout = std::clamp(SetupInt("TimeOut", 200), 50, 5000);
    const LinkSettings link = ReadLinkSettings();
    LinkThread = std::make_unique<TBrnThread>(*this, LinkJobs->Poster(), link.TcpPort, link.TcpHost,
                                              timeout, link.Device);
    // The worker only produces debug lines while the debug panel is visible.
    LinkThread->SetDebugLinesWanted(!PanelDebug->isHidden());
    LinkThread->Start();
}

void TFormBrnMain::StopLink() {
    if (!LinkThread) {
        return;
    }
    // The worker is told to stop and waited for before its object is destroyed.
    LinkThread->Terminate();
    LinkThread->WaitFor();
    LinkThread.reset();
}

bool TFormBrnMain::BoardReady() const {
    return LinkThread && LinkThread->Ready();
}

bool TFormBrnMain::BoardIdle() const {
    // Unlike BoardReady, this asks for the worker's state to be exactly StateReady rather than
    // using Ready().
    return LinkThread && LinkThread->State() == StateReady;
}

void TFormBrnMain::StartModemCheck() {
    if (LinkThread) {
        LinkThread->AddGsmCheck();
    }
}

// Returns false when there is no worker or no GSM check is running. The abort is only requested,
// not waited for.
bool TFormBrnMain::StopModemCheck() {
    if (!LinkThread || LinkThread->State() != StateGsmCheck) {
        return false;
    }
    LinkThread->RequestGsmAbort();
    return true;
}

void TFormBrnMain::QueueCommand(const std::string& request, AskerSet asker) {
    // A request is dropped, not held for later, when the link is absent or not ready, or when the
    // request is empty.
    if (LinkThread && LinkThread->Ready() && !request.empty()) {
        LinkThread->AddExchange(request, true, asker);
    }
}

bool TFormBrnMain::TabOpen(const QWidget* tab) const {
    return PageControl1->currentWidget() == tab;
}

void TFormBrnMain::UpdateOnlineClock() {
    // OnlineSince of zero means offline; otherwise the ticks since then are shown.
    TabSheetSetup->ShowOnline(OnlineSince != 0, TicksSince(OnlineSince, TickCount()));
}

// Returns to the first tab, clears every tab and the header, and tells the runner the board is
// gone. The link handlers and the timer call it before they handshake again.
void TFormBrnMain::ResetBoardView() {
    PageControl1->setCurrentIndex(0);
    Header->Clear();
    TabSheetSetup->Reset();
    TabSheetTest->Reset();
    TabSheetInd->Reset();
    TabSheetGsm->Reset();
    ArchiveDA->Reset();
    ArchiveMA->Reset();
    LastAnswers->Clear();
    BoardRunner->BoardLost("плата отключилась");
}

// The runner ticks every time. A forced rehandshake or the end of the release countdown returns
// early and skips the tab ticks. Otherwise only the open tab ticks, and the test tab only while
// the link is ready.
void TFormBrnMain::Timer1Timer() {
    BoardRunner->Tick();
    if (LinkThread) {
        UpdateOnlineClock();
        if (LinkThread->FailureCount() > FailuresBeforeRehandshake &&
            !LinkThread->RehandshakeRequested()) {
            LogWarning(LogLink, "handshake again: more than " +
                                    std::to_string(FailuresBeforeRehandshake) +
                                    " failed exchanges in a row");
            ResetBoardView();
            LinkThread->RequestRehandshake();
            return;
        }
    }
    if (OffCountdown != 0) {
        // Counts down once per tick. On reaching zero, the view is reset and a handshake is
        // requested whether or not the board answered.
        if (--OffCountdown == 0) {
            LogInfo(LogLink, "board released by the operator");
            ResetBoardView();
            if (LinkThread) {
                LinkThread->RequestRehandshake();
            }
            return;
        }
    }
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheetTest) {
        if (LinkThread && LinkThread->Ready()) {
            TabSheetTest->TimerTick();
        }
    } else if (page == TabSheetInd) {
        TabSheetInd->TimerTick();
    }
}

// "@EX=1", then the board is forgotten a few ticks later whether it answered or not.
void TFormBrnMain::ReleaseBoard() {
    QueueCommand("@EX=1", AskerWindow);
    OffCountdown = OffCountdownTicks;
}

void TFormBrnMain::ShowProgress(const QString& text, int maximum) {
    PanelProgress->Start(text, maximum);
}

void TFormBrnMain::SetProgressText(const QString& text) {
    PanelProgress->SetText(text);
}

bool TFormBrnMain::SetProgressStep(int position) {
    return PanelProgress->SetStep(position);
}

bool TFormBrnMain::ProgressBreakRequested() const {
    return PanelProgress->BreakRequested();
}

// ---- the worker's synchronised calls

void TFormBrnMain::SyncStatusText(const std::string& text) {
    StatusPanel[0]->setText(FromBoard(text));
}

void TFormBrnMain::SyncDebugLine(const std::string& line) {
    AddDebugLine(FromBoard(line));
}

void TFormBrnMain::SyncAnswer(bool taskOk, const TASK& task) {
    DispatchAnswer(taskOk, task);
    // A read of an archive asks for its next records as the earlier ones end.
    ArchiveDA->ExchangeEnded(task.Cmd.Request);
    ArchiveMA->ExchangeEnded(task.Cmd.Request);
}

void TFormBrnMain::SyncBoardLine(bool terminated, const std::string& line) {
    HandleBoardLine(terminated, line);
}

void TFormBrnMain::SyncLedState(int32_t ledState) {
    Header->ShowLed(ledState);
    // Any LED state other than ready zeroes OnlineSince, so the clock shows offline.
    OnlineSince = ledState == LedReady ? TickCount() : 0;
    // Armed by each ready LED and consumed by SyncReset, so at most one run starts per handshake.
    RunDue = ledState == LedReady;
    if (ledState == LedReady) {
        // The released board is gone already: its countdown must not reset the next one.
        OffCountdown = 0;
    }
    if (ledState == LedOpening) {
        // The opening state means the link was lost, so the runner is told the board is gone.
        BoardRunner->BoardLost("связь с платой потеряна");
    }
}

// A board that has just taken the handshake has its view reset, then its run starts.
void TFormBrnMain::SyncReset() {
    ResetBoardView();
    // The exchange clears RunDue even when RunAuto is off, so a later reset without a new ready
    // LED starts no run.
    if (std::exchange(RunDue, false) && SetupBool("RunAuto", true)) {
        BoardRunner->SetSettings(ReadRunSettings());
        BoardRunner->BoardOnline();
    }
}

void TFormBrnMain::SyncGsmProgress(const std::string& text) {
    TabSheetGsm->AddLine(FromBoard(text));
}

void TFormBrnMain::SyncGsmResult(bool taskOk, int32_t level) {
    // The measured level goes both to the tab for display and to the runner.
    TabSheetGsm->ShowLevel(taskOk, level);
    BoardRunner->GsmResult(taskOk, level);
}

} // namespace velt
