/*
 * Drives one board through a test run as a state machine. Steps run in order from Identity to
 * Release, each opened by BeginStep and closed either by Finish, which enters the next step, or by
 * Halt, which stops the run with a bench fault until Repeat re-enters that step. Events arrive
 * through the public methods and are ignored unless the run is in their phase and step; requests
 * go out through Peer, and RunChanged follows each change.
 */
#include "run/board_run.h"

#include "link/board_protocol.h"
#include "link/indicator_patterns.h"
#include "platform/clock.h"

#include <algorithm>
#include <utility>

namespace velt {

namespace {

// Shown one after another; the last, every segment lit, stays for the operator's look.
IndicatorPattern IndicatorStepPattern(int index) {
    // Index 3 and any above give every segment, so the last pattern IndicatorTick reaches stays
    // lit.
    switch (index) {
    case 0:
        return VerticalPattern();
    case 1:
        return HorizontalPattern();
    case 2:
        return NoSegmentsPattern();
    default:
        return AllSegmentsPattern();
    }
}
// Equals the number of patterns the switch tells apart (0, 1, 2 and the rest); IndicatorTick stops
// at index 3.
constexpr int IndicatorPatterns = 4;

// Accepts three-character keys ending in '=' whose first two characters equal the whole of one of
// StartUpKeys.
bool IsStartUpKey(const std::string& key) {
    return key.size() == 3 && key[2] == '=' &&
           std::any_of(StartUpKeys.begin(), StartUpKeys.end(),
                       [&](const char* k) { return key.compare(0, 2, k) == 0; });
}

} // namespace

// Resets every per-run field but StartUpSeen and Serial, so keys the board told just before, its
// serial number among them, still count for the new run.
void BoardRun::Start() {
    AwaitingSerial = false;
    ReleasedSerial.clear();
    Records = RunSteps();
    Checks = CheckStep();
    Silent = 0;
    HoldForText = false;
    ChosenText.clear();
    Reached = false;
    VerdictGood = false;
    VerdictText.clear();
    OperatorWaiting = false;
    RunStartMs = TickCount();
    RunEndMs = RunStartMs;
    CurrentPhase = RunPhase::Running;
    Enter(RunStep::Identity);
    Peer.RunChanged();
}

void BoardRun::BoardOnline() {
    StartUpSeen.clear();
    Serial.clear();
    // After a finished run whose board was released, the board coming online may be the same one:
    // the run is kept until its serial number arrives or Tick gives up waiting.
    if (CurrentPhase == RunPhase::Finished && !ReleasedSerial.empty()) {
        AwaitingSerial = true;
        AwaitingSince = TickCount();
        return;
    }
    Start();
}

void BoardRun::Cancel() {
    if (CurrentPhase == RunPhase::Running || CurrentPhase == RunPhase::Halted) {
        NoteOperator(TickCount(), true);
        CurrentPhase = RunPhase::Ended;
        Peer.RunChanged();
    }
}

void BoardRun::StartUpAnswer(const BoardAnswer& answer) {
    if (!answer.Valid() || !IsStartUpKey(answer.Key))
        return;
    StartUpSeen.insert(answer.Key.substr(0, 2));
    if (answer.Key == "SN=") {
        Serial = answer.Value;
        // AwaitingSerial is cleared either way; a fresh run starts only when a serial was awaited
        // and it differs from the released board's, so the same board keeps its finished run.
        if (std::exchange(AwaitingSerial, false) && Serial != ReleasedSerial)
            Start();
    }
    if (CurrentPhase == RunPhase::Running && Step == RunStep::Identity) {
        IdentityTick();
        Peer.RunChanged();
    }
}

void BoardRun::Answer(const BoardAnswer& answer) {
    if (CurrentPhase != RunPhase::Running)
        return;
    if (!answer.Ok) {
        // Consecutive failed answers count up; SilentAnswers of them in a row halt the run, and
        // any good answer resets the count.
        if (++Silent >= SilentAnswers)
            Halt("плата не отвечает");
        Peer.RunChanged();
        return;
    }
    Silent = 0;
    if (Step == RunStep::Identity) {
        StartUpAnswer(answer);
    } else if (Step == RunStep::BoardChecks) {
        // The checks take the answer and may send further requests; they end with an empty fault
        // for a pass.
        Ask(Checks.Answer(answer, TickCount()));
        if (Checks.Ended())
            Finish(Checks.Fault().empty() ? StepOutcome::Passed : StepOutcome::Failed,
                   Checks.Fault());
    }
    NoteOperator(TickCount());
    Peer.RunChanged();
}

void BoardRun::BoardLost(const std::string& reason) {
    // Cleared in every phase, so a board that comes back must tell all its start-up keys again.
    StartUpSeen.clear();
    if (CurrentPhase == RunPhase::Running) {
        Halt(reason);
        Peer.RunChanged();
    }
}

void BoardRun::Tick() {
    // A board that does not tell its serial number is taken for a new one.
    if (AwaitingSerial && TicksSince(AwaitingSince, TickCount()) >= IdentityWaitMs)
        Start();
    if (CurrentPhase != RunPhase::Running)
        return;
    const uint32_t now = TickCount();
    if (Step == RunStep::Identity) {
        IdentityTick();
    } else if (Step == RunStep::BoardChecks) {
        // The per-check limit in milliseconds: CheckSeconds 5 gives 5000.
        Ask(Checks.Tick(now, Settings.CheckSeconds * 1000));
        if (Checks.Ended())
            Finish(Checks.Fault().empty() ? StepOutcome::Passed : StepOutcome::Failed,
                   Checks.Fault());
    } else if (Step == RunStep::Indicator) {
        IndicatorTick();
    }
    NoteOperator(TickCount());
    Peer.RunChanged();
}

void BoardRun::Key(RunKey key) {
    const uint32_t now = TickCount();
    switch (key) {
    case RunKey::Repeat:
        // From Halted the same step is entered again with Repeating set, which makes Identity
        // re-ask missing keys; from Ended or Finished a new run starts; while Running the key does
        // nothing.
        if (CurrentPhase == RunPhase::Halted) {
            CurrentPhase = RunPhase::Running;
            Silent = 0;
            Repeating = true;
            Enter(Step);
            Repeating = false;
        } else if (CurrentPhase != RunPhase::Running) {
            Start();
        }
        break;
    case RunKey::No:
        // No ends a halted run for good, fails the indicator step, or refuses the checks' current
        // action.
        if (CurrentPhase == RunPhase::Halted) {
            CurrentPhase = RunPhase::Ended;
        } else if (Prompt() == RunPrompt::Indicator) {
            Finish(StepOutcome::Failed, IndicatorFault);
        } else if (Prompt() == RunPrompt::Action) {
            Checks.Refuse();
            if (Checks.Ended())
                Finish(StepOutcome::Failed, Checks.Fault());
        }
        break;
    case RunKey::Yes:
        if (Prompt() == RunPrompt::Indicator)
            Finish(StepOutcome::Passed);
        break;
    case RunKey::FaultText:
        // Allowed only up to the Verdict step and while no fault-text request is open; the dialog
        // opens with the text chosen before, or else with the first failure.
        if ((CurrentPhase == RunPhase::Running || CurrentPhase == RunPhase::Halted) &&
            Step <= RunStep::Verdict && !HoldForText) {
            HoldForText = true;
            Peer.AskFaultText(ChosenText.empty() ? FirstFault() : ChosenText);
        }
        break;
    }
    NoteOperator(now);
    Peer.RunChanged();
}

void BoardRun::GsmResult(bool measured, int32_t level) {
    if (CurrentPhase != RunPhase::Running || Step != RunStep::Gsm)
        return;
    // GsmLevelPasses decides from the settings' limits; a failure records GsmFault.
    if (GsmLevelPasses(measured, level, Settings.GsmMin, Settings.GsmMax))
        Finish(StepOutcome::Passed);
    else
        Finish(StepOutcome::Failed, GsmFault);
    Peer.RunChanged();
}

void BoardRun::Recorded(bool ok, const std::string& reason) {
    if (CurrentPhase != RunPhase::Running || Step != RunStep::Record)
        return;
    if (ok)
        Finish(StepOutcome::Passed);
    else
        Halt("журнал: " + reason);
    Peer.RunChanged();
}

void BoardRun::Printed(bool ok, const std::string& reason) {
    if (CurrentPhase != RunPhase::Running || Step != RunStep::Labels)
        return;
    if (ok)
        Finish(StepOutcome::Passed);
    else
        Halt("печать: " + reason);
    Peer.RunChanged();
}

void BoardRun::NothingToPrint() {
    if (CurrentPhase == RunPhase::Running && Step == RunStep::Labels) {
        Finish(StepOutcome::Skipped);
        Peer.RunChanged();
    }
}

void BoardRun::FaultTextChosen(bool chosen, const std::string& text) {
    if (!HoldForText)
        return;
    HoldForText = false;
    if (chosen)
        ChosenText = text;
    // A Verdict step held for the dialog starts now and decides with the new text.
    if (CurrentPhase == RunPhase::Running && Step == RunStep::Verdict)
        BeginStep();
    Peer.RunChanged();
}

RunPrompt BoardRun::Prompt() const {
    if (CurrentPhase != RunPhase::Running)
        return RunPrompt::None;
    // Action while the checks show an instruction; Indicator once every pattern has been shown.
    if (Step == RunStep::BoardChecks && !Checks.Instruction().empty())
        return RunPrompt::Action;
    if (Step == RunStep::Indicator && Asking)
        return RunPrompt::Indicator;
    return RunPrompt::None;
}

std::string BoardRun::Instruction() const {
    if (CurrentPhase == RunPhase::Halted)
        return Records[static_cast<int>(Step)].Text;
    switch (Prompt()) {
    case RunPrompt::Action:
        return Checks.Instruction();
    case RunPrompt::Indicator:
        return IndicatorQuestion;
    case RunPrompt::None:
        break;
    }
    return {};
}

// ---- steps

void BoardRun::Enter(RunStep step) {
    Step = step;
    Rec(step) = StepRecord{StepOutcome::Running, {}, TickCount(), TickCount(), 0};
    BeginStep();
}

void BoardRun::BeginStep() {
    switch (Step) {
    case RunStep::Identity:
        // Repeated by hand: the board is asked again for what it has not told.
        for (const char* key : StartUpKeys) {
            if (Repeating && !StartUpSeen.count(key))
                Peer.AskBoard(std::string("@") + key + "?");
        }
        IdentityTick();
        break;
    case RunStep::BoardChecks:
        Ask(Checks.Begin(TickCount()));
        break;
    case RunStep::Indicator:
        Pattern = 0;
        Asking = false;
        PatternMs = TickCount();
        Peer.AskBoard(IdRequest(SymbolsOf(IndicatorStepPattern(0))));
        break;
    case RunStep::Gsm:
        if (Settings.Gsm)
            Peer.StartGsmCheck();
        else
            Finish(StepOutcome::Skipped);
        break;
    case RunStep::Verdict:
        // While the fault-text dialog is open the step waits; FaultTextChosen starts it again.
        if (!HoldForText) {
            DecideVerdict();
            Finish(StepOutcome::Passed);
        }
        break;
    case RunStep::Record:
        Peer.RecordVerdict(VerdictGood, VerdictText);
        break;
    case RunStep::Labels:
        if (VerdictGood || Settings.LabelFaulty)
            Peer.PrintLabels();
        else
            Finish(StepOutcome::Skipped);
        break;
    case RunStep::Release:
        if (Settings.Release) {
            // Remembered so BoardOnline can tell this board reconnecting from a new one.
            ReleasedSerial = Serial;
            Peer.ReleaseBoard();
        }
        // The step passes without waiting for the release to complete.
        Finish(StepOutcome::Passed);
        break;
    }
}

void BoardRun::IdentityTick() {
    // Passes as soon as every start-up key has been seen; otherwise it waits IdentityWaitMs from
    // the step's start, then halts naming the missing keys, e.g. "A, B".
    if (StartUpSeen.size() == StartUpKeys.size()) {
        Finish(StepOutcome::Passed);
        return;
    }
    if (TicksSince(Rec(Step).StartMs, TickCount()) < IdentityWaitMs)
        return;
    std::string missing;
    for (const char* key : StartUpKeys) {
        if (!StartUpSeen.count(key))
            missing += std::string(missing.empty() ? "" : ", ") + key;
    }
    Halt("нет ответа платы (" + missing + ")");
}

void BoardRun::IndicatorTick() {
    // Each pattern stays LcdStepMs; once pattern 3 has been shown that long, Asking turns on and
    // the operator is asked instead of another pattern being sent.
    if (Asking || TicksSince(PatternMs, TickCount()) < Settings.LcdStepMs)
        return;
    if (Pattern + 1 >= IndicatorPatterns) {
        Asking = true;
        return;
    }
    ++Pattern;
    PatternMs = TickCount();
    Peer.AskBoard(IdRequest(SymbolsOf(IndicatorStepPattern(Pattern))));
}

std::string BoardRun::FirstFault() const {
    // Records are in step order, so the earliest failed step's text is used.
    for (const StepRecord& r : Records) {
        if (r.Outcome == StepOutcome::Failed)
            return r.Text;
    }
    return {};
}

void BoardRun::DecideVerdict() {
    VerdictText = ChosenText.empty() ? FirstFault() : ChosenText;
    // Good only when no fault text remains, neither chosen nor recorded.
    VerdictGood = VerdictText.empty();
    Reached = true;
}

void BoardRun::Finish(StepOutcome outcome, const std::string& text) {
    const uint32_t now = TickCount();
    // The operator timer stops before Step changes, so the wait is charged to the step that asked.
    NoteOperator(now, true);
    StepRecord& r = Rec(Step);
    r.Outcome = outcome;
    r.Text = text;
    r.EndMs = now;
    Asking = false;
    // Without Settings.All, a failure before Verdict marks the steps in between Skipped and jumps
    // to Verdict.
    if (outcome == StepOutcome::Failed && !Settings.All && Step < RunStep::Verdict) {
        for (int s = static_cast<int>(Step) + 1; s < static_cast<int>(RunStep::Verdict); ++s)
            Records[s] = StepRecord{StepOutcome::Skipped, {}, now, now, 0};
        Enter(RunStep::Verdict);
        return;
    }
    if (Step == RunStep::Release) {
        CurrentPhase = RunPhase::Finished;
        RunEndMs = now;
        return;
    }
    // Enter begins the next step at once, so steps that finish right away, like a GSM check turned
    // off, cascade within this call.
    Enter(static_cast<RunStep>(static_cast<int>(Step) + 1));
}

void BoardRun::Halt(const std::string& reason) {
    const uint32_t now = TickCount();
    NoteOperator(now, true);
    StepRecord& r = Rec(Step);
    r.Outcome = StepOutcome::BenchFault;
    r.Text = BenchPrefix + reason;
    r.EndMs = now;
    Asking = false;
    // Step is left as it is, so Repeat re-enters the step that halted.
    CurrentPhase = RunPhase::Halted;
}

void BoardRun::Ask(const std::vector<std::string>& requests) {
    for (const std::string& request : requests)
        Peer.AskBoard(request);
}

void BoardRun::NoteOperator(uint32_t now, bool stop) {
    // Waiting means a prompt is shown and this call is not a stop; when the wait ends, its length
    // is added to the current step's OperatorMs.
    const bool waiting = !stop && Prompt() != RunPrompt::None;
    if (waiting && !OperatorWaiting) {
        OperatorWaiting = true;
        OperatorSince = now;
    } else if (!waiting && OperatorWaiting) {
        OperatorWaiting = false;
        Rec(Step).OperatorMs += TicksSince(OperatorSince, now);
    }
}

} // namespace velt
