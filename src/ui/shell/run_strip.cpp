/*
 * The constructor builds the strip once: a chip per run step, the instruction with its Да, Нет and
 * Повторить buttons, a fixed LCD picture and the verdict line. Show keeps no run state of its own
 * and redraws all of them from the BoardRun it is handed, so it can be called after any change.
 * The buttons only emit KeyClicked with their RunKey; what a key does is left to the receiver of
 * that signal.
 */
#include "ui/shell/run_strip.h"

#include "link/indicator_patterns.h"
#include "platform/clock.h"
#include "ui/common/pictures.h"
#include "ui/tabs/frame_ind.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velt {

namespace {

// Readable from a step and a half away.
constexpr int PromptPoints = 22;

// Style sheet of a chip by its step's outcome; an outcome outside the listed ones gets an empty
// sheet and the default look.
const char* ChipStyle(StepOutcome outcome) {
    switch (outcome) {
    case StepOutcome::Waiting:
        return "background: #e0e0e0; color: #606060;";
    case StepOutcome::Running:
        return "background: #fff2a8; color: black;";
    case StepOutcome::Passed:
        return "background: #7ed67e; color: black;";
    case StepOutcome::Failed:
        return "background: #e05050; color: white;";
    case StepOutcome::BenchFault:
        return "background: #f0a030; color: black;";
    case StepOutcome::Skipped:
        return "background: #f4f4f4; color: #a0a0a0;";
    }
    return "";
}

// Only TahomaFont's family and weight are kept; the size is then set to the given points, e.g. 22
// for the instruction.
QFont Large(int points, bool bold) {
    QFont font = TahomaFont(13, bold);
    font.setPointSize(points);
    return font;
}

} // namespace

TRunStrip::TRunStrip(QWidget* parent) : QFrame(parent) {
    setObjectName("PanelRun");
    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    for (int s = 0; s < RunStepCount; ++s) {
        Chips[s] = new QLabel(this);
        Chips[s]->setObjectName(QStringLiteral("LabelRunStep%1").arg(s));
        Chips[s]->setAlignment(Qt::AlignCenter);
        Chips[s]->setMinimumWidth(96);
        chips->addWidget(Chips[s]);
    }
    chips->addStretch(1);

    LabelRunInstruction = new QLabel(this);
    LabelRunInstruction->setObjectName("LabelRunInstruction");
    LabelRunInstruction->setFont(Large(PromptPoints, true));
    LabelRunInstruction->setWordWrap(true);
    LabelRunVerdict = new QLabel(this);
    LabelRunVerdict->setObjectName("LabelRunVerdict");
    LabelRunVerdict->setFont(Large(PromptPoints + 4, true));
    FrameRunInd = new TFrameInd(this);
    FrameRunInd->setObjectName("FrameRunInd");
    // The frame takes no input and always shows the all-segments pattern; Show only hides or shows
    // it.
    FrameRunInd->setEnabled(false);
    FrameRunInd->SetPattern(AllSegmentsPattern());

    const auto button = [this](const char* name, const QString& text, RunKey key) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFont(Large(14, false));
        // Without focus a button never takes the keyboard, so clicking it does not move the focus
        // away from where the operator was.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, key] { emit KeyClicked(key); });
        return b;
    };
    ButtonRunYes = button("ButtonRunYes", QStringLiteral("Да (Enter)"), RunKey::Yes);
    ButtonRunNo = button("ButtonRunNo", QStringLiteral("Нет (Esc)"), RunKey::No);
    ButtonRunRepeat = button("ButtonRunRepeat", QStringLiteral("Повторить (F5)"), RunKey::Repeat);

    auto* prompt = new QHBoxLayout;
    prompt->addWidget(LabelRunInstruction, 1);
    prompt->addWidget(ButtonRunYes);
    prompt->addWidget(ButtonRunNo);
    prompt->addWidget(ButtonRunRepeat);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(chips);
    layout->addLayout(prompt);
    layout->addWidget(FrameRunInd, 0, Qt::AlignHCenter);
    layout->addWidget(LabelRunVerdict);
}

void TRunStrip::Show(const BoardRun& run) {
    // Until a run starts the window is as it was without one.
    setVisible(run.Phase() != RunPhase::Idle);
    const uint32_t now = TickCount();
    for (int s = 0; s < RunStepCount; ++s) {
        const StepRecord& r = run.Steps()[s];
        QString text = QString::fromUtf8(RunStepCaption(static_cast<RunStep>(s)));
        if (r.Outcome != StepOutcome::Waiting && r.Outcome != StepOutcome::Skipped) {
            // A running step counts up to now, a finished one to its end: started at 1000 ms with
            // now at 13500 ms, it reads " 12 с" after the integer division.
            const uint32_t end = r.Outcome == StepOutcome::Running ? now : r.EndMs;
            text += QStringLiteral(" %1 с").arg(TicksSince(r.StartMs, end) / 1000);
        }
        Chips[s]->setText(text);
        Chips[s]->setStyleSheet(ChipStyle(r.Outcome));
        Chips[s]->setProperty("Outcome", static_cast<int>(r.Outcome));
        Chips[s]->setToolTip(QString::fromStdString(r.Text));
    }
    const RunPhase phase = run.Phase();
    const RunPrompt prompt = run.Prompt();
    LabelRunInstruction->setText(QString::fromStdString(run.Instruction()));
    // Yes shows only at the indicator question and No whenever the run asks or stands halted, the
    // same cases in which the window's keys give Yes and No.
    ButtonRunYes->setVisible(prompt == RunPrompt::Indicator);
    ButtonRunNo->setVisible(prompt != RunPrompt::None || phase == RunPhase::Halted);
    // Halted takes "Завершить", an action prompt "Не срабатывает", any other case "Нет"; the
    // button sends RunKey::No in all three.
    ButtonRunNo->setText(phase == RunPhase::Halted ? QStringLiteral("Завершить (Esc)")
                         : prompt == RunPrompt::Action ? QStringLiteral("Не срабатывает (Esc)")
                                                       : QStringLiteral("Нет (Esc)"));
    ButtonRunRepeat->setVisible(phase == RunPhase::Halted);
    FrameRunInd->setVisible(prompt == RunPrompt::Indicator);
    // The verdict line stays while the run reports a verdict and is cleared and hidden otherwise,
    // including when the run returns to idle.
    if (run.VerdictReached() && phase != RunPhase::Idle) {
        LabelRunVerdict->setText(run.Good() ? QStringLiteral("ИСПРАВНА")
                                            : QStringLiteral("НЕИСПРАВНА: ") +
                                                  QString::fromStdString(run.FaultText()));
        LabelRunVerdict->setStyleSheet(run.Good() ? "color: #108010;" : "color: #c01010;");
        LabelRunVerdict->show();
    } else {
        LabelRunVerdict->clear();
        LabelRunVerdict->hide();
    }
}

} // namespace velt
