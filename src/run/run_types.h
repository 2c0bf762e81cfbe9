#pragma once

// run: the run of one board on the bench as a state machine of steps, fed by events (the
// board's answers and lines, the 500 ms tick, the operator's keys, the outcomes of
// recording and printing) and timed on the clock seam. No widgets: the window shows it.

#include <array>
#include <cstdint>
#include <string>

namespace velt {

enum class RunStep : int32_t {
    Identity,    // the start-up answers
    BoardChecks, // the eight checks of the Test tab
    Indicator,   // the LCD's patterns and the operator's look at them
    Gsm,         // the modem's signal level against the norm
    Verdict,
    Record,
    Labels,
    Release,
};
constexpr int RunStepCount = 8;
// The chip's caption of a step.
const char* RunStepCaption(RunStep step);

enum class StepOutcome : int32_t {
    Waiting,
    Running,
    Passed,
    Failed,     // a board fault: Text is the fault text
    BenchFault, // the bench could not finish the step: Text is the reason; nothing recorded
    Skipped,
};

struct StepRecord {
    StepOutcome Outcome = StepOutcome::Waiting;
    std::string Text; // UTF-8
    uint32_t StartMs = 0;
    uint32_t EndMs = 0;
    // Time spent waiting for the operator: a prompt, or a physical action asked for.
    uint32_t OperatorMs = 0;
};
using RunSteps = std::array<StepRecord, RunStepCount>;

enum class RunKey {
    Yes,       // Enter, Space
    No,        // Esc, Backspace
    FaultText, // F2
    Repeat,    // F5
};

enum class RunPhase {
    Idle,     // no run since the board came
    Running,  // a step under way
    Halted,   // stopped on a bench fault: F5 repeats the step, Esc ends the run
    Finished, // verdict reached and recorded: kept until the next board
    Ended,    // ended without a verdict
};

// What the operator is asked for now.
enum class RunPrompt {
    None,
    Action,    // a physical action the board reports (Esc when the sensor does not respond)
    Indicator, // "Все сегменты индикатора видны?": Yes or No
};

struct RunSettings {
    uint32_t CheckSeconds = 20; // for a check the board alone decides
    uint32_t LcdStepMs = 1000;  // each fixed pattern of the indicator step
    bool Gsm = true;            // the GSM step runs
    bool All = false;           // every step runs after a failed one
    bool LabelFaulty = false;   // a faulty board gets its labels too
    bool Release = true;        // "@EX=1" once done ("AutoDisconnect")
    int32_t GsmMin = 0;         // the GSM tab's norm
    int32_t GsmMax = 31;
};

inline constexpr const char* IndicatorQuestion = "Все сегменты индикатора видны?";
inline constexpr const char* IndicatorFault = "Индикатор";
inline constexpr const char* GsmFault = "Уровень сигнала GSM";
inline constexpr const char* BenchPrefix = "Стенд: ";

} // namespace velt
