// The window's side of the board link: the worker, the request queue, the LED and the
// online clock, the 500 ms timer and the progress panel.
#include "ui/shell/form_brn_main.h"

#include "link/brn_thread.h"
#include "link/process_state.h"
#include "platform/clock.h"
#include "ui/common/pictures.h"
#include "ui/common/settings_access.h"
#include "ui/common/ui_job_queue.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/frame_param.h"
#include "ui/tabs/test_tab.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace velt {

namespace {

constexpr int32_t FailuresBeforeRehandshake = 50;
constexpr int32_t OffCountdownTicks = 5;

} // namespace

void TFormBrnMain::StartLink() {
    StopLink();
    // A window created after another one closed in this process (tests) starts afresh.
    ClosingFlag() = false;
    const int timeout = std::clamp(SetupInt("TimeOut", 200), 50, 5000);
    const LinkSettings link = ReadLinkSettings();
    LinkThread = std::make_unique<TBrnThread>(*this, LinkJobs->Poster(), link.TcpPort, link.TcpHost,
                                              timeout, link.Device);
    LinkThread->DebugLinesWanted = !PanelDebug->isHidden();
    LinkThread->Start();
}

void TFormBrnMain::StopLink() {
    if (!LinkThread) {
        return;
    }
    LinkThread->Terminate();
    LinkThread->WaitFor();
    LinkThread.reset();
}

bool TFormBrnMain::BoardReady() const {
    return LinkThread && LinkThread->Ready;
}

void TFormBrnMain::QueueCommand(const std::string& request) {
    if (LinkThread && LinkThread->Ready && !request.empty()) {
        LinkThread->AddExchange(request, true);
    }
}

void TFormBrnMain::SetOnlineState(bool online) {
    OnlineSince = online ? TickCount() : 0;
}

void TFormBrnMain::UpdateOnlineClock() {
    if (OnlineSince != 0) {
        const uint32_t elapsed = TicksSince(OnlineSince, TickCount());
        LabelOnline->setText(
            QString::asprintf("%02u:%02u  ", elapsed / 60000u, (elapsed / 1000u) % 60u));
        LabelOnlineMsg->setText(QStringLiteral("Плата на связи"));
    } else {
        LabelOnline->setText(QStringLiteral("--:--  "));
        LabelOnlineMsg->setText(QStringLiteral("Плата недоступна ..."));
    }
}

void TFormBrnMain::ResetBoardView() {
    PageControl1->setCurrentIndex(0);
    LabelVE->clear();
    LabelPO->clear();
    LabelTM->clear();
    LabelPD->clear();
    for (TFrameParam* row : {FrameSN, FrameCV, FrameCS, FrameCW, FrameSV, FrameSP}) {
        SetParam(row, QString());
    }
    ButtonOff->hide();
    ButtonTime->hide();
    TabSheetTest->Reset();
    ButtonPD->hide();
    ButtonTime->hide();
    for (CheckPictures* check : {&ImageAllSeg, &ImageSegNone, &ImageGLev}) {
        check->ShowRed();
    }
    ResetArchives();
    LastAnswers->Clear();
}

void TFormBrnMain::Timer1Timer() {
    if (LinkThread) {
        UpdateOnlineClock();
        if (LinkThread->FailureCount > FailuresBeforeRehandshake) {
            LinkThread->FailureCount = 0;
            ResetBoardView();
            LinkThread->RehandshakeRequest = true;
            return;
        }
    }
    if (OffCountdown != 0) {
        if (--OffCountdown == 0) {
            ResetBoardView();
            if (LinkThread) {
                LinkThread->RehandshakeRequest = true;
            }
            return;
        }
    }
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheetTest) {
        if (LinkThread && LinkThread->Ready) {
            TabSheetTest->TimerTick();
        }
    } else if (page == TabSheetInd && IndRunStep != 0 &&
               TicksSince(IndRunTick, TickCount()) >= 4000) {
        IndRunTick = TickCount();
        StepIndicatorRun();
    }
}

void TFormBrnMain::ButtonOffClick() {
    QueueCommand("@EX=1");
    OffCountdown = OffCountdownTicks;
}

void TFormBrnMain::ShowProgress(const QString& text, int maximum) {
    if (text.isEmpty()) {
        PanelProgress->hide();
        BreakRequested = false;
        return;
    }
    LabelMsg->setText(text);
    const QSize outer = frameGeometry().size();
    PanelProgress->move(outer.width() / 2 - PanelProgress->width() / 2,
                        outer.height() / 2 - PanelProgress->height() / 2);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(maximum);
    PanelProgress->show();
    PanelProgress->raise();
}

void TFormBrnMain::SetProgressText(const QString& text) {
    LabelMsg->setText(text);
}

bool TFormBrnMain::SetProgressStep(int position) {
    ProgressBar1->setValue(position);
    return BreakRequested;
}

void TFormBrnMain::ButtonBreakClick() {
    BreakRequested = true;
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
    ArchiveExchangeEnded(task.Cmd.Request);
}

void TFormBrnMain::SyncBoardLine(bool terminated, const std::string& line) {
    HandleBoardLine(terminated, line);
}

void TFormBrnMain::SyncLedState(int32_t ledState) {
    static const char* const pictures[] = {"led_gray", "led_green", "led_red"};
    if (ledState >= 0 && ledState <= 2) {
        ImageLed->setPixmap(SvgPixmap(pictures[ledState], 32));
        ImageLed->setProperty("ImageIndex", ledState);
    }
    SetOnlineState(ledState == LedReady);
}

void TFormBrnMain::SyncReset() {
    ResetBoardView();
}

void TFormBrnMain::SyncGsmProgress(const std::string& text) {
    AddGsmLine(FromBoard(text));
}

void TFormBrnMain::SyncGsmResult(bool taskOk, int32_t level) {
    ShowGsmLevel(taskOk, level);
}

} // namespace velt
