#pragma once

// The board checks' rules, shared by the Test tab and the board run: what a status or
// voltage answer does to the checks, one step of the meter-link test, and the texts the
// tab shows. The tab applies the outcomes to its pictures and labels (test_tab.cpp).

#include "link/board_protocol.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velt {

// Bits of `PendingChecks`; a set bit is a check that has not passed.
enum CheckBit : int {
    CheckGsm = 0,
    CheckMagnet = 1,
    CheckVolume = 2,
    CheckSerial = 3,
    CheckTemperature = 4,
    CheckBattery = 5,
    CheckSim = 6,
    CheckIonistor = 7,
};
constexpr uint32_t CheckMask(int bit) {
    return 1u << bit;
}
constexpr uint32_t AllChecks = 0xFFu;

// Position `position` (from 1) of two status values differs; a position beyond the end of
// a value holds no character, which equals only another missing position.
bool StatusPositionDiffers(std::string_view a, std::string_view b, int position);

// What the status rule reads and writes, kept by the Test tab from one answer to the next;
// as it stands after a reset: nothing received, every check pending.
struct StatusFields {
    int32_t StatusCount = 0;
    std::string FirstStatus;
    std::string LastStatus;
    uint32_t PendingChecks = AllChecks;
    bool GsmAutoStarted = false;
    bool VerdictShown = false;
};

// What one status answer does to the pictures; the fields are updated already.
struct StatusEffects {
    bool Baseline = false;      // first status since the reset: the baseline's checks go red
    bool MagnetLit = false;     // ShapeBtn lime, else silver
    bool SimLit = false;        // ShapeSim lime, else silver
    uint32_t Green = 0;         // checks whose green picture comes to the front
    uint32_t Red = 0;           // checks whose red picture comes to the front (not the baseline's)
    bool StartGsmCheck = false; // only the GSM modem check is left: run "GSM модем" once
};

// The status rule, steps 1 to 11 of the Test tab.
StatusEffects ApplyStatus(StatusFields& fields, std::string_view value);

// The checks that the baseline (the first status after a reset) turns red: all but the
// ionistors, and the meter link (which is no check bit) besides.
constexpr uint32_t BaselineRedChecks = AllChecks & ~CheckMask(CheckIonistor);

// What one voltage answer ("AC=") shows and passes.
struct VoltageEffects {
    int32_t BatteryMv = 0;
    bool BatteryPassed = false; // at least 3500 mV
    bool HasIonistor = false;   // "S=" present and B not 0; otherwise LabelIon is left alone
    int32_t IonistorMv = 0;
    bool IonistorPassed = false; // above 1300 and below 2300 mV
};
VoltageEffects JudgeVoltages(const AcReading& reading);

// "U: %2.2f В" of millivolts shown in volts, UTF-8, the same in every locale.
std::string VoltageText(int32_t millivolts);

// The modem's identification for `LabelGsm`: the 13 characters from the first "SIM"
// (fewer at the end of the value), or the whole value when it holds no "SIM".
std::string ModemIdentification(std::string_view modemAnswer);

// The Test tab's own modem check, step by step on the 500 ms timer.
enum class ModemCheckStage : int32_t {
    Idle,
    PowerUp,     // "@MP=1" sent; the modem powers up for nine ticks
    CommandSent, // "@MC=ATE0I" sent; the board says whether it passed it on
    AnswerWait,  // the modem is given a few ticks to answer
    AnswerAsked, // "@MA?" sent
    PowerOff,    // "@MP=0" sent; idle again when the board confirms
};

// The modem check, step by step on the 500 ms tick: the modem powers up for nine ticks,
// hears "ATE0I", its answer is asked for two ticks later, then it is switched off.
struct ModemCheckStep {
    std::string Request; // queued when not empty
    bool Ended = false;  // the check has its outcome
    bool Passed = false; // the modem answered "OK"
};
constexpr int32_t ModemPowerUpTicks = 9;
constexpr int32_t ModemAnswerWaitTicks = 2;
ModemCheckStep StartModemCheck(ModemCheckStage& stage, int32_t& ticks);
ModemCheckStep ModemCheckTick(ModemCheckStage& stage, int32_t& ticks);
// The board's "MC=", "MA=" and "MP=" answers; others change nothing.
ModemCheckStep ModemCheckAnswer(ModemCheckStage& stage, int32_t& ticks, std::string_view key,
                                std::string_view value);

// What a check is called where a verdict names it: the Test tab's caption.
const char* CheckCaption(int bit);

// The GSM tab's judgement of a measured signal level against the norm.
bool GsmLevelPasses(bool measured, int32_t level, int32_t min, int32_t max);

// The meter-link test's stages: each fetch is asked of the board, then its value read
// once the board's status shows the meter answered.
enum class LinkTestStage : int32_t {
    Idle,
    Settle, // waits before the first fetch
    FetchSerial,
    ReadSerial,
    FetchTemperature,
    ReadTemperature,
    FetchVolume,
    ReadVolume,
};

// One tick of the meter-link test while the Test tab is open.
struct LinkTestAction {
    std::string Request;     // queued when not empty
    uint32_t SetPending = 0; // bits added to PendingChecks
    bool ClearVelt = false;  // LabelVelt emptied
    bool LinkGreen = false;  // ImageLinkGreen brought to the front
};
constexpr uint32_t LinkTestWaitMs = 1100;
LinkTestAction StepLinkTest(LinkTestStage& state, uint32_t& stepTick, uint32_t now,
                            std::string_view lastStatus);

} // namespace velt
