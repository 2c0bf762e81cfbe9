#pragma once

#include "link/board_answer.h"
#include "run/check_step.h"
#include "run/run_types.h"

#include <cstdint>
#include <set>
#include <string>

namespace velt {

// What a run asks of the bench. Each call returns at once; outcomes come back as events
// (BoardRun::Answer, GsmResult, Recorded, Printed, FaultTextChosen).
class RunPeer {
public:
    // A request for the board, bytes as they go on the wire; its answer comes back to the run.
    virtual void AskBoard(const std::string& request) = 0;
    // The worker's GSM modem script; its level comes back as GsmResult.
    virtual void StartGsmCheck() = 0;
    // The verdict recorded as "Записать" records it (fault text UTF-8, empty for a good board).
    virtual void RecordVerdict(bool good, const std::string& faultText) = 0;
    // The marked templates printed, as the print command prints them.
    virtual void PrintLabels() = 0;
    // "@EX=1" and the board dropped.
    virtual void ReleaseBoard() = 0;
    // The fault-text list, to change the text before it is recorded.
    virtual void AskFaultText(const std::string& current) = 0;
    // Something the operator sees has changed.
    virtual void RunChanged() = 0;

protected:
    ~RunPeer() = default;
};

// The run of one board: identity, board checks, indicator, GSM, verdict, record, labels,
// release. Each step ends passed, failed (a board fault), with a bench fault (nothing is
// recorded: the run halts on the step, F5 repeats it, Esc ends the run) or skipped. After
// a failed step the run goes straight to the verdict unless RunSettings::All is set.
class BoardRun {
public:
    BoardRun(RunPeer& peer, RunSettings settings) : Peer(peer), Settings(settings) {}

    void SetSettings(const RunSettings& settings) { Settings = settings; }

    // A board has announced itself and taken the handshake: a fresh run, its start-up
    // answers awaited. The board just released, back in the announcing mode it was put in
    // and still on the bench, keeps its verdict: its serial number tells it apart.
    void BoardOnline();
    // A fresh run on the board that is there (F5 by hand).
    void Start();
    // Ends the run where it stands, nothing recorded (the operator recorded by hand).
    void Cancel();
    // The board's answers to the start-up queries, whoever is running.
    void StartUpAnswer(const BoardAnswer& answer);
    // The answers to the run's own requests, failed ones included.
    void Answer(const BoardAnswer& answer);
    // The board left test mode or the link went down (`reason` for the operator).
    void BoardLost(const std::string& reason);
    void Tick(); // every 500 ms
    void Key(RunKey key);
    void GsmResult(bool measured, int32_t level);
    void Recorded(bool ok, const std::string& reason);
    void Printed(bool ok, const std::string& reason);
    // No template is marked for printing: the labels step is skipped.
    void NothingToPrint();
    void FaultTextChosen(bool chosen, const std::string& text);

    RunPhase Phase() const { return CurrentPhase; }
    RunStep Current() const { return Step; }
    const RunSteps& Steps() const { return Records; }
    const StepRecord& Record(RunStep step) const { return Records[static_cast<int>(step)]; }
    RunPrompt Prompt() const;
    // The instruction or question for the operator (UTF-8), empty when none.
    std::string Instruction() const;
    // Once the verdict step has been reached.
    bool VerdictReached() const { return Reached; }
    bool Good() const { return VerdictGood; }
    const std::string& FaultText() const { return VerdictText; }
    // The "SN=" answer of the board on the bench, board bytes.
    const std::string& SerialNumber() const { return Serial; }
    // Ticks of the run's start (the announcement) and end (the release), for its journal.
    uint32_t StartMs() const { return RunStartMs; }
    uint32_t EndMs() const { return RunEndMs; }

    // A board that has not answered the run this many times in a row is a bench fault.
    static constexpr int SilentAnswers = 3;
    static constexpr uint32_t IdentityWaitMs = 3000;

private:
    StepRecord& Rec(RunStep step) { return Records[static_cast<int>(step)]; }
    void Enter(RunStep step);
    void BeginStep();
    void Finish(StepOutcome outcome, const std::string& text = {});
    void Halt(const std::string& reason);
    void Next();
    void Ask(const std::vector<std::string>& requests);
    void IdentityTick();
    void IndicatorTick();
    std::string FirstFault() const;
    void DecideVerdict();
    // Counts the time the operator is waited for into the step; `stop` ends the wait.
    void NoteOperator(uint32_t now, bool stop = false);

    RunPeer& Peer;
    RunSettings Settings;
    RunPhase CurrentPhase = RunPhase::Idle;
    RunStep Step = RunStep::Identity;
    RunSteps Records;
    CheckStep Checks;
    std::set<std::string> StartUpSeen;
    std::string Serial;          // the "SN=" answer of the board on the bench
    std::string ReleasedSerial;  // the board this run released
    bool AwaitingSerial = false; // a board came while a verdict is shown: which one?
    uint32_t AwaitingSince = 0;
    int Silent = 0;
    int Pattern = 0;        // the indicator's fixed pattern shown
    uint32_t PatternMs = 0; // when it was sent
    bool Asking = false;    // the indicator's question is on screen
    bool OperatorWaiting = false;
    uint32_t OperatorSince = 0;
    bool Repeating = false;   // a halted step entered again by F5
    bool HoldForText = false; // F2: the verdict waits for the fault-text list
    std::string ChosenText;   // from the list, over the first failed step's
    bool Reached = false;
    bool VerdictGood = false;
    std::string VerdictText;
    uint32_t RunStartMs = 0;
    uint32_t RunEndMs = 0;
};

} // namespace velt
