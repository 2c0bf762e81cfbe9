// The board run in the window: its settings, its strip, the keys that answer it from
// anywhere in the window, and what it asks of the bench done as the menus and the verdict
// panel do it.
#include "journal/verdict_recorder.h"
#include "labels/label_report_list.h"
#include "link/board_answer.h"
#include "link/brn_thread.h"
#include "platform/clock.h"
#include "ui/common/journal_hub.h"
#include "ui/common/settings_access.h"
#include "ui/shell/form_brn_main.h"
#include "ui/shell/run_strip.h"
#include "ui/tabs/setup_tab.h"
#include "ui/tabs/verdict_panel.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QTimer>
#include <optional>
#include <utility>

namespace velt {

RunSettings TFormBrnMain::ReadRunSettings() const {
    RunSettings s;
    s.CheckSeconds = static_cast<uint32_t>(std::max(1, SetupInt("RunCheckSeconds", 20)));
    s.LcdStepMs = static_cast<uint32_t>(std::max(0, SetupInt("RunLcdStepMs", 1000)));
    s.Gsm = SetupBool("RunGsm", true);
    s.All = SetupBool("RunAll", false);
    s.LabelFaulty = SetupBool("RunLabelFaulty", false);
    s.Release = SetupBool("AutoDisconnect", true);
    s.GsmMin = SetupInt("GsmMin", 1);
    s.GsmMax = SetupInt("GsmMax", 32);
    return s;
}

void TFormBrnMain::BuildRun() {
    BoardRunner = std::make_unique<BoardRun>(static_cast<RunPeer&>(*this), RunSettings());
    connect(RunStrip, &TRunStrip::KeyClicked, this, &TFormBrnMain::RunKeyPressed);
    AddAnswerReceiver(AskerRun, [this](const BoardAnswer& a) { BoardRunner->Answer(a); });
    AddAnswerReceiver(AskerStartUp,
                      [this](const BoardAnswer& a) { BoardRunner->StartUpAnswer(a); });
    // "Записать" by hand ends the run: the operator's verdict stands.
    connect(&TabSheetSetup->Verdicts(), &TVerdictPanel::ManualRecord, this,
            [this] { BoardRunner->Cancel(); });
    qApp->installEventFilter(this);
    RunChanged();
}

// Enter and Space answer "Да", Esc and Backspace "Нет" only while the run asks; F2 and
// F5 always reach it. A dialog in front keeps its keys.
bool TFormBrnMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !BoardRunner || QApplication::activeModalWidget()) {
        return QMainWindow::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) {
        return QMainWindow::eventFilter(watched, event);
    }
    const RunPhase phase = BoardRunner->Phase();
    const RunPrompt prompt = BoardRunner->Prompt();
    std::optional<RunKey> key;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (prompt == RunPrompt::Indicator) {
            key = RunKey::Yes;
        }
        break;
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        if (prompt != RunPrompt::None || phase == RunPhase::Halted) {
            key = RunKey::No;
        }
        break;
    case Qt::Key_F2:
        if (phase == RunPhase::Running || phase == RunPhase::Halted) {
            key = RunKey::FaultText;
        }
        break;
    case Qt::Key_F5:
        key = RunKey::Repeat;
        break;
    default:
        break;
    }
    if (!key) {
        return QMainWindow::eventFilter(watched, event);
    }
    RunKeyPressed(*key);
    return true;
}

void TFormBrnMain::RunKeyPressed(RunKey key) {
    if (key == RunKey::Repeat && BoardRunner->Phase() != RunPhase::Halted) {
        BoardRunner->SetSettings(ReadRunSettings());
    }
    BoardRunner->Key(key);
}

// ---- the run's bench (RunPeer)

void TFormBrnMain::AskBoard(const std::string& request) {
    QueueCommand(request, AskerRun);
}

void TFormBrnMain::StartGsmCheck() {
    StartModemCheck();
}

void TFormBrnMain::RecordVerdict(bool good, const std::string& faultText) {
    const QString text = QString::fromStdString(faultText);
    const bool started = TabSheetSetup->Verdicts().Record(
        good, text,
        [this, good, text](const RecordMessage& message) {
            if (!good) {
                TabSheetSetup->Verdicts().RememberFault(text);
            }
            // A verdict journaled for sending is as safe as one the server took.
            BoardRunner->Recorded(message.Safe, message.Text);
        },
        [this] { BoardRunner->Recorded(false, "запрос к серверу уже идёт"); });
    if (!started) {
        QTimer::singleShot(0, this,
                           [this] { BoardRunner->Recorded(false, "запрос к серверу уже идёт"); });
    }
}

// Printed on the next turn of the event loop, so that the run has left its step's start.
void TFormBrnMain::PrintLabels() {
    QTimer::singleShot(0, this, [this] {
        const QString serial = TabSheetSetup->SerialNumber();
        if (serial.isEmpty()) {
            BoardRunner->Printed(false, "нет серийного номера");
        } else if (PrintableLabels.Count() == 0) {
            // As the journal sees it: a bench that marks no label expects none.
            BoardRunner->NothingToPrint();
        } else {
            const QStringList failures = PrintMarkedLabels(serial);
            BoardRunner->Printed(failures.isEmpty(), failures.join("; ").toStdString());
        }
    });
}

void TFormBrnMain::AskFaultText(const std::string& current) {
    QTimer::singleShot(0, this, [this, current] {
        const QStringList texts = TabSheetSetup->Verdicts().FaultTexts();
        bool chosen = false;
        const QString text = QInputDialog::getItem(
            this, QStringLiteral("Причина неисправности"), QStringLiteral("Неисправность:"), texts,
            std::max<int>(0, texts.indexOf(QString::fromStdString(current))), true, &chosen);
        BoardRunner->FaultTextChosen(chosen && !text.trimmed().isEmpty(),
                                     text.trimmed().toStdString());
    });
}

void TFormBrnMain::RunChanged() {
    RunStrip->Show(*BoardRunner);
    const RunPhase phase = BoardRunner->Phase();
    const bool over = phase == RunPhase::Finished || phase == RunPhase::Ended;
    if (over && std::exchange(RunPhaseShown, phase) != phase) {
        JournalRun();
    } else if (!over) {
        RunPhaseShown = phase;
    }
}

// Each run that ended, its steps' times counted from the announcement.
void TFormBrnMain::JournalRun() {
    const BoardRun& run = *BoardRunner;
    RunEntry entry;
    entry.At = LocalNow();
    entry.Serial = run.SerialNumber();
    entry.Verdict = run.Phase() == RunPhase::Finished;
    entry.Good = entry.Verdict && run.Good();
    entry.Fault = entry.Verdict ? run.FaultText() : std::string();
    const uint32_t start = run.StartMs();
    const uint32_t end = entry.Verdict ? run.EndMs() : TickCount();
    entry.BoardMs = TicksSince(start, end);
    for (int s = 0; s < RunStepCount; ++s) {
        const StepRecord& r = run.Steps()[s];
        if (r.Outcome == StepOutcome::Waiting) {
            continue;
        }
        entry.Steps.push_back({RunStepCaption(static_cast<RunStep>(s)), static_cast<int>(r.Outcome),
                               r.Text, TicksSince(start, r.StartMs), TicksSince(start, r.EndMs),
                               r.OperatorMs});
        entry.OperatorMs += r.OperatorMs;
    }
    JournalService->Store().AddRun(entry);
    JournalService->NotifyChanged();
}

} // namespace velt
