// The board run in virtual time against a scripted board and a recording bench: each
// step's outcomes and the step after it, the verdict, bench faults, the operator's keys.
#include "link/board_answer.h"
#include "platform/clock.h"
#include "run/board_run.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace velt {
namespace {

// A board on the bench, as the run's requests find it.
struct ScriptedBoard {
    bool Magnet = false;
    bool Sim = true;
    bool Meter = true;
    bool Silent = false;
    std::string Voltages = "3600,B=4095,S=2000";
    std::string ModemAnswer = "SIM800 R14 OK";
    std::string SerialNumber = "10250001";

    std::string Status() const {
        std::string s = "00000000";
        s[0] = Magnet ? '1' : '0';
        s[4] = Sim ? '1' : '0';
        if (Meter)
            s[2] = s[3] = s[5] = '1';
        return s;
    }
    // The answer line, empty for none.
    std::string Answer(const std::string& request) const {
        if (Silent)
            return {};
        const std::string key = request.substr(1, 2);
        if (request == "@ST?")
            return "$ST=" + Status();
        if (request == "@AC?")
            return "$AC=" + Voltages;
        if (request == "@MC=ATE0I\r")
            return "$MC=1";
        if (request == "@MA?")
            return "$MA=" + ModemAnswer;
        if (request == "@SN?")
            return "$SN=" + SerialNumber;
        if (request.size() > 4 && request[3] == '=')
            return "$" + request.substr(1);
        return "$" + key + "=1";
    }
};

class RecordingBench : public RunPeer {
public:
    void AskBoard(const std::string& request) override { Asked.push_back(request); }
    void StartGsmCheck() override { ++GsmChecks; }
    void RecordVerdict(bool good, const std::string& text) override {
        Recorded.push_back(good ? "good" : "faulty: " + text);
    }
    void PrintLabels() override { ++Prints; }
    void ReleaseBoard() override { ++Releases; }
    void AskFaultText(const std::string& current) override { FaultListShown.push_back(current); }
    void RunChanged() override {}

    std::deque<std::string> Asked;
    int GsmChecks = 0;
    std::vector<std::string> Recorded;
    int Prints = 0;
    int Releases = 0;
    std::vector<std::string> FaultListShown;
};

const char* const StartUp[] = {"VE", "PO", "CV", "CS", "CW", "TM", "PD", "SN", "SV", "SP"};

// Public: the bench-fault table drives it from its rows.
class Run : public testing::Test {
public:
    Run() { InstallClock(&Clock); }
    ~Run() override { InstallClock(nullptr); }

    // The board came and the link asked the start-up queries; `skip` goes unanswered.
    void Announce(const std::string& skip = "") {
        Bench.Asked.clear();
        Machine.BoardOnline();
        for (const char* key : StartUp) {
            if (key != skip)
                Machine.StartUpAnswer(Make("@" + std::string(key) + "?", true));
        }
        Pump();
    }
    BoardAnswer Make(const std::string& request, bool fromBoard) {
        const std::string line = fromBoard ? Board.Answer(request) : std::string();
        return ReadBoardAnswer(!line.empty(), TASK{TaskExchange, {request, line}, 0});
    }
    // Answers what the run asked, as the worker would, until nothing is left.
    void Pump() {
        while (!Bench.Asked.empty()) {
            const std::string request = Bench.Asked.front();
            Bench.Asked.pop_front();
            Machine.Answer(Make(request, true));
        }
    }
    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            Clock.Advance(500);
            Machine.Tick();
            Pump();
        }
    }
    // Ticks until `done` or a minute has passed; false then.
    bool TickUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 120 && !done(); ++i)
            Tick();
        return done();
    }
    bool At(RunStep step) const {
        return Machine.Phase() == RunPhase::Running && Machine.Current() == step;
    }
    // The operator brings the magnet and pulls the SIM card as the instructions ask.
    void Operate() {
        if (Machine.Instruction() == "Поднесите магнит к датчику")
            Board.Magnet = true;
        else if (Machine.Instruction() == "Выньте или вставьте SIM карту")
            Board.Sim = false;
    }
    bool ChecksDone() {
        return TickUntil([&] {
            Operate();
            return !At(RunStep::BoardChecks);
        });
    }
    void ToIndicatorPrompt() {
        Announce();
        ASSERT_TRUE(ChecksDone());
        ASSERT_TRUE(TickUntil([&] { return Machine.Prompt() == RunPrompt::Indicator; }));
    }
    StepOutcome Outcome(RunStep step) const { return Machine.Record(step).Outcome; }

    ManualClock Clock{1000};
    ScriptedBoard Board;
    RecordingBench Bench;
    RunSettings Settings;
    BoardRun Machine{Bench, Settings};
};

TEST_F(Run, GoodBoardTakesOneKeyFromAnnouncementToRelease) {
    ToIndicatorPrompt();
    EXPECT_EQ(Machine.Instruction(), "Все сегменты индикатора видны?");
    const uint32_t asked = Clock.TickCount();
    Clock.Advance(1700);
    Machine.Key(RunKey::Yes);
    EXPECT_EQ(Machine.Record(RunStep::Indicator).OperatorMs, Clock.TickCount() - asked);
    ASSERT_TRUE(At(RunStep::Gsm));
    EXPECT_EQ(Bench.GsmChecks, 1);
    Machine.GsmResult(true, 17);
    ASSERT_TRUE(At(RunStep::Record));
    EXPECT_EQ(Bench.Recorded, std::vector<std::string>{"good"});
    Machine.Recorded(true, "");
    ASSERT_TRUE(At(RunStep::Labels));
    EXPECT_EQ(Bench.Prints, 1);
    Machine.Printed(true, "");
    EXPECT_EQ(Machine.Phase(), RunPhase::Finished);
    EXPECT_EQ(Bench.Releases, 1);
    EXPECT_TRUE(Machine.Good());
    for (int s = 0; s < RunStepCount; ++s)
        EXPECT_EQ(Machine.Steps()[s].Outcome, StepOutcome::Passed) << RunStepCaption(RunStep(s));
    // The operator was waited for at the magnet and the SIM card too.
    EXPECT_GT(Machine.Record(RunStep::BoardChecks).OperatorMs, 0u);
}

struct FaultCase {
    const char* Name;
    std::function<void(ScriptedBoard&, RunSettings&)> Prepare;
    std::function<void(BoardRun&)> Operator; // at the indicator's prompt or at the GSM step
    RunStep FailedStep;
    std::string Fault;
};

class BoardFault : public Run, public testing::WithParamInterface<FaultCase> {};

// A failed step goes straight to the verdict, its text the verdict's; the steps between
// are skipped; the verdict is recorded, a faulty board gets no label and is released.
TEST_P(BoardFault, FirstFailedStepNamesTheVerdict) {
    const FaultCase& c = GetParam();
    c.Prepare(Board, Settings);
    Machine.SetSettings(Settings);
    Announce();
    ASSERT_TRUE(TickUntil([&] {
        Operate();
        if (Machine.Prompt() == RunPrompt::Indicator || At(RunStep::Gsm))
            c.Operator(Machine);
        return Machine.VerdictReached();
    }));
    EXPECT_EQ(Outcome(c.FailedStep), StepOutcome::Failed);
    EXPECT_EQ(Machine.Record(c.FailedStep).Text, c.Fault);
    for (int s = static_cast<int>(c.FailedStep) + 1; s < static_cast<int>(RunStep::Verdict); ++s)
        EXPECT_EQ(Machine.Steps()[s].Outcome, StepOutcome::Skipped);
    EXPECT_FALSE(Machine.Good());
    EXPECT_EQ(Bench.Recorded, std::vector<std::string>{"faulty: " + c.Fault});
    Machine.Recorded(true, "");
    EXPECT_EQ(Outcome(RunStep::Labels), StepOutcome::Skipped);
    EXPECT_EQ(Bench.Prints, 0);
    EXPECT_EQ(Machine.Phase(), RunPhase::Finished);
    EXPECT_EQ(Bench.Releases, 1);
}

const auto NoOperator = [](BoardRun&) {};

INSTANTIATE_TEST_SUITE_P(
    Steps, BoardFault,
    testing::Values(
        FaultCase{"LowBattery", [](ScriptedBoard& b, RunSettings&) { b.Voltages = "2000"; },
                  NoOperator, RunStep::BoardChecks, "Батарея"},
        FaultCase{"NoIonistor",
                  [](ScriptedBoard& b, RunSettings&) { b.Voltages = "3600,B=4095,S=500"; },
                  NoOperator, RunStep::BoardChecks, "Ионисторы"},
        FaultCase{"NoMeter", [](ScriptedBoard& b, RunSettings&) { b.Meter = false; }, NoOperator,
                  RunStep::BoardChecks, "Серийный номер"},
        FaultCase{"ModemSilent", [](ScriptedBoard& b, RunSettings&) { b.ModemAnswer = "ERROR"; },
                  NoOperator, RunStep::BoardChecks, "GSM модем"},
        FaultCase{"IndicatorNo", [](ScriptedBoard&, RunSettings&) {},
                  [](BoardRun& r) {
                      if (r.Prompt() == RunPrompt::Indicator)
                          r.Key(RunKey::No);
                  },
                  RunStep::Indicator, "Индикатор"},
        FaultCase{"GsmBelowTheNorm", [](ScriptedBoard&, RunSettings& s) { s.GsmMin = 10; },
                  [](BoardRun& r) {
                      if (r.Prompt() == RunPrompt::Indicator)
                          r.Key(RunKey::Yes);
                      else
                          r.GsmResult(true, 7);
                  },
                  RunStep::Gsm, "Уровень сигнала GSM"},
        FaultCase{"GsmNotMeasured", [](ScriptedBoard&, RunSettings&) {},
                  [](BoardRun& r) {
                      if (r.Prompt() == RunPrompt::Indicator)
                          r.Key(RunKey::Yes);
                      else
                          r.GsmResult(false, -1);
                  },
                  RunStep::Gsm, "Уровень сигнала GSM"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

TEST_F(Run, BoardAloneChecksWaitTheirSecondsPhysicalActionsNever) {
    Board.Voltages = "2000";
    Announce();
    Board.Magnet = true;
    Board.Sim = false;
    Tick(2 * 20 - 2);
    EXPECT_TRUE(At(RunStep::BoardChecks)) << "20 s not yet over";
    Tick(2);
    EXPECT_EQ(Machine.Record(RunStep::BoardChecks).Text, "Батарея");

    // A sensor that never responds keeps its instruction up for as long as it takes.
    Board = ScriptedBoard();
    Announce();
    Tick(400);
    ASSERT_TRUE(At(RunStep::BoardChecks));
    EXPECT_EQ(Machine.Prompt(), RunPrompt::Action);
    EXPECT_EQ(Machine.Instruction(), "Поднесите магнит к датчику");
    Machine.Key(RunKey::No);
    EXPECT_EQ(Machine.Record(RunStep::BoardChecks).Text, "Магнитный датчик");
    EXPECT_EQ(Machine.Record(RunStep::BoardChecks).OperatorMs, 400u * 500);
}

TEST_F(Run, RunAllGoesThroughEveryStepAfterAFailure) {
    Board.Voltages = "2000";
    Settings.All = true;
    Settings.LabelFaulty = true;
    Machine.SetSettings(Settings);
    Announce();
    ASSERT_TRUE(ChecksDone());
    EXPECT_TRUE(At(RunStep::Indicator));
    ASSERT_TRUE(TickUntil([&] { return Machine.Prompt() == RunPrompt::Indicator; }));
    Machine.Key(RunKey::No);
    Machine.GsmResult(true, 20);
    EXPECT_EQ(Machine.FaultText(), "Батарея") << "the first failed step's";
    Machine.Recorded(true, "");
    EXPECT_EQ(Bench.Prints, 1) << "RunLabelFaulty";
}

TEST_F(Run, NoMarkedLabelSkipsTheLabels) {
    ToIndicatorPrompt();
    Machine.Key(RunKey::Yes);
    Machine.GsmResult(true, 17);
    Machine.Recorded(true, "");
    Machine.NothingToPrint();
    EXPECT_EQ(Outcome(RunStep::Labels), StepOutcome::Skipped);
    EXPECT_EQ(Machine.Phase(), RunPhase::Finished);
    EXPECT_TRUE(Machine.Good());
}

TEST_F(Run, GsmStepOffIsSkipped) {
    Settings.Gsm = false;
    Machine.SetSettings(Settings);
    ToIndicatorPrompt();
    Machine.Key(RunKey::Yes);
    EXPECT_EQ(Outcome(RunStep::Gsm), StepOutcome::Skipped);
    EXPECT_EQ(Bench.GsmChecks, 0);
    EXPECT_TRUE(At(RunStep::Record));
    EXPECT_TRUE(Machine.Good());
}

TEST_F(Run, WithoutReleaseTheBoardStaysAndTheVerdictShows) {
    Settings.Release = false;
    Machine.SetSettings(Settings);
    ToIndicatorPrompt();
    Machine.Key(RunKey::Yes);
    Machine.GsmResult(true, 17);
    Machine.Recorded(true, "");
    Machine.Printed(true, "");
    EXPECT_EQ(Machine.Phase(), RunPhase::Finished);
    EXPECT_EQ(Bench.Releases, 0);
    EXPECT_EQ(Outcome(RunStep::Release), StepOutcome::Passed);
}

struct BenchCase {
    const char* Name;
    RunStep Step;
    // Brings the run to the fault; `fix` undoes what caused it before F5.
    std::function<void(Run&)> Cause;
    std::function<void(Run&)> Fix;
    std::string Reason;
};

class BenchFault : public Run, public testing::WithParamInterface<BenchCase> {};

// The run halts on the step with the reason, records nothing, F5 repeats the step and the
// run then goes on to its verdict; Esc instead ends it without one.
TEST_P(BenchFault, HaltsRecordsNothingAndF5RepeatsTheStep) {
    const BenchCase& c = GetParam();
    for (const bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "F5" : "Esc");
        Board = ScriptedBoard();
        Board.SerialNumber = repeat ? "10250001" : "10250002";
        Bench = RecordingBench();
        c.Cause(*this);
        ASSERT_EQ(Machine.Phase(), RunPhase::Halted)
            << RunStepCaption(Machine.Current()) << " " << Machine.Instruction();
        EXPECT_EQ(Machine.Current(), c.Step);
        EXPECT_EQ(Outcome(c.Step), StepOutcome::BenchFault);
        EXPECT_EQ(Machine.Instruction(), "Стенд: " + c.Reason);
        const size_t recorded = Bench.Recorded.size();
        Tick(20);
        EXPECT_EQ(Machine.Phase(), RunPhase::Halted) << "nothing moves while halted";
        if (!repeat) {
            Machine.Key(RunKey::No);
            EXPECT_EQ(Machine.Phase(), RunPhase::Ended);
            EXPECT_EQ(Machine.VerdictReached(), c.Step > RunStep::Verdict);
            EXPECT_EQ(Bench.Recorded.size(), recorded);
            EXPECT_EQ(Bench.Releases, 0);
            continue;
        }
        c.Fix(*this);
        Machine.Key(RunKey::Repeat);
        EXPECT_EQ(Outcome(c.Step), StepOutcome::Running);
        Pump();
        ASSERT_TRUE(TickUntil([&] {
            Operate();
            if (Machine.Prompt() == RunPrompt::Indicator)
                Machine.Key(RunKey::Yes);
            if (At(RunStep::Gsm))
                Machine.GsmResult(true, 17);
            if (At(RunStep::Record))
                Machine.Recorded(true, "");
            if (At(RunStep::Labels))
                Machine.Printed(true, "");
            return Machine.Phase() != RunPhase::Running;
        }));
        EXPECT_EQ(Machine.Phase(), RunPhase::Finished);
        EXPECT_TRUE(Machine.Good());
        EXPECT_EQ(Bench.Recorded.back(), "good");
        EXPECT_EQ(Bench.Releases, 1);
    }
}

void Nothing(Run&) {}

INSTANTIATE_TEST_SUITE_P(
    Steps, BenchFault,
    testing::Values(BenchCase{"IdentityAnswerMissing", RunStep::Identity,
                              [](Run& r) {
                                  r.Announce("SN");
                                  // A board without its serial number is taken for a new
                                  // one after 3 s; its run waits 3 s more.
                                  r.Tick(12);
                              },
                              Nothing, "нет ответа платы (SN)"},
                    BenchCase{"BoardSilentAtTheChecks", RunStep::BoardChecks,
                              [](Run& r) {
                                  r.Announce();
                                  r.Board.Silent = true;
                                  r.Tick(2);
                              },
                              [](Run& r) { r.Board.Silent = false; }, "плата не отвечает"},
                    BenchCase{"LinkLostAtTheIndicator", RunStep::Indicator,
                              [](Run& r) {
                                  r.ToIndicatorPrompt();
                                  r.Machine.BoardLost("связь с платой потеряна");
                              },
                              Nothing, "связь с платой потеряна"},
                    BenchCase{"BoardLeftAtTheGsmStep", RunStep::Gsm,
                              [](Run& r) {
                                  r.ToIndicatorPrompt();
                                  r.Machine.Key(RunKey::Yes);
                                  r.Machine.BoardLost("плата отключилась");
                              },
                              Nothing, "плата отключилась"},
                    BenchCase{"JournalNotWritable", RunStep::Record,
                              [](Run& r) {
                                  r.ToIndicatorPrompt();
                                  r.Machine.Key(RunKey::Yes);
                                  r.Machine.GsmResult(true, 17);
                                  r.Machine.Recorded(false, "disk I/O error");
                              },
                              Nothing, "журнал: disk I/O error"},
                    BenchCase{"PrinterRefusing", RunStep::Labels,
                              [](Run& r) {
                                  r.ToIndicatorPrompt();
                                  r.Machine.Key(RunKey::Yes);
                                  r.Machine.GsmResult(true, 17);
                                  r.Machine.Recorded(true, "");
                                  r.Machine.Printed(false, "Label70x40: не принимает задания");
                              },
                              Nothing, "печать: Label70x40: не принимает задания"}),
    [](const testing::TestParamInfo<BenchCase>& info) { return info.param.Name; });

TEST_F(Run, BoardAnnouncingItselfAgainStartsAFreshRun) {
    ToIndicatorPrompt();
    Announce();
    EXPECT_TRUE(At(RunStep::BoardChecks));
    EXPECT_EQ(Outcome(RunStep::Indicator), StepOutcome::Waiting);
    EXPECT_EQ(Outcome(RunStep::Identity), StepOutcome::Passed);
    EXPECT_TRUE(Bench.Recorded.empty());
}

TEST_F(Run, VerdictIsKeptAfterTheBoardIsDroppedUntilTheNextOne) {
    Board.Voltages = "2000";
    Announce();
    ASSERT_TRUE(ChecksDone());
    Machine.Recorded(true, "");
    ASSERT_EQ(Machine.Phase(), RunPhase::Finished);
    Machine.BoardLost("плата отключилась");
    Tick(10);
    EXPECT_EQ(Machine.Phase(), RunPhase::Finished);
    EXPECT_EQ(Machine.FaultText(), "Батарея");
}

// A released board goes back to announcing itself while it still lies on the bench: its
// verdict stays until another board comes (or F5 runs it again).
TEST_F(Run, TheBoardJustReleasedKeepsItsVerdict) {
    Board.Voltages = "2000";
    Announce();
    ASSERT_TRUE(ChecksDone());
    Machine.Recorded(true, "");
    ASSERT_EQ(Machine.Phase(), RunPhase::Finished);
    Announce();
    Tick(10);
    EXPECT_EQ(Machine.Phase(), RunPhase::Finished);
    EXPECT_EQ(Machine.FaultText(), "Батарея");
    EXPECT_EQ(Bench.Recorded.size(), 1u);

    // Another board: a fresh run.
    Machine.BoardOnline();
    Machine.StartUpAnswer(ReadBoardAnswer(true, TASK{TaskExchange, {"@SN?", "$SN=10250077"}, 0}));
    EXPECT_TRUE(At(RunStep::Identity));
    EXPECT_FALSE(Machine.VerdictReached());
}

TEST_F(Run, F2ChangesTheFaultTextBeforeItIsRecorded) {
    Board.Voltages = "2000";
    Announce();
    Tick(4);
    Machine.Key(RunKey::FaultText);
    EXPECT_EQ(Bench.FaultListShown, std::vector<std::string>{""});
    ASSERT_TRUE(TickUntil([&] { return At(RunStep::Verdict); }));
    Tick(4);
    EXPECT_TRUE(Bench.Recorded.empty()) << "the verdict waits for the list";
    Machine.FaultTextChosen(true, "Трещина платы");
    EXPECT_EQ(Bench.Recorded, std::vector<std::string>{"faulty: Трещина платы"});

    // Closed without a choice: the first failed step's text stands.
    Announce();
    ASSERT_TRUE(TickUntil([&] { return At(RunStep::Verdict) || Machine.VerdictReached(); }));
    Bench.Recorded.clear();
    Announce();
    Machine.Key(RunKey::FaultText);
    ASSERT_TRUE(TickUntil([&] { return At(RunStep::Verdict); }));
    Machine.FaultTextChosen(false, "");
    EXPECT_EQ(Bench.Recorded, std::vector<std::string>{"faulty: Батарея"});
}

TEST_F(Run, KeysOutsideTheirPromptsDoNothingAndF5StartsARunByHand) {
    Machine.Key(RunKey::Yes);
    Machine.Key(RunKey::No);
    EXPECT_EQ(Machine.Phase(), RunPhase::Idle);
    Announce();
    Machine.Key(RunKey::Yes);
    Machine.Key(RunKey::Repeat);
    EXPECT_TRUE(At(RunStep::BoardChecks)) << "F5 while running";
    Machine.Cancel(); // "Записать" pressed by hand
    EXPECT_EQ(Machine.Phase(), RunPhase::Ended);
    Machine.Key(RunKey::Repeat);
    EXPECT_TRUE(At(RunStep::BoardChecks)) << "the board's start-up answers are known";
}

} // namespace
} // namespace velt
