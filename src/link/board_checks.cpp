/*
 * Implements the Test tab's check rules as functions over state the caller keeps. ApplyStatus
 * updates StatusFields and reports which checks turn green or red, and JudgeVoltages grades an AC
 * reading. The modem check and the meter-link test are small state machines that the caller
 * advances by passing its stage and counters back on each call. Nothing here sends anything or
 * touches widgets: every request comes back as text for the caller to queue.
 */
#include "link/board_checks.h"

#include "link/board_protocol.h"

#include <charconv>

namespace velt {

namespace {

// Battery passes at this value or above; the ionistor range below is exclusive at both ends, so
// 1301 to 2299 mV pass.
constexpr int32_t BatteryMinMv = 3500;
constexpr int32_t IonistorAboveMv = 1300;
constexpr int32_t IonistorBelowMv = 2300;
// Characters kept of the modem's answer from "SIM" on.
constexpr size_t IdentificationLength = 13;

// True only once more than LinkTestWaitMs ticks have passed since stepTick.
bool Waited(uint32_t stepTick, uint32_t now) {
    return TicksSince(stepTick, now) > LinkTestWaitMs;
}

} // namespace

bool StatusPositionDiffers(std::string_view a, std::string_view b, int position) {
    // Position is counted from 1; position 0 wraps to the largest size_t, which is missing in both
    // values and so never differs.
    const size_t i = static_cast<size_t>(position - 1);
    const bool inA = i < a.size();
    const bool inB = i < b.size();
    if (inA != inB) {
        return true;
    }
    // Example: "01" and "011" at position 3 differ, because only the second has that character.
    return inA && a[i] != b[i];
}

StatusEffects ApplyStatus(StatusFields& f, std::string_view value) {
    StatusEffects e;
    // Post-increment: n is the count before this answer, so n == 0 marks the first status since a
    // reset.
    const int32_t n = f.StatusCount++;
    if (n == 0) {
        // The first status is the baseline that magnet and SIM are compared with, and every check
        // becomes pending again.
        f.FirstStatus = value;
        e.Baseline = true;
        f.PendingChecks |= AllChecks;
        f.GsmAutoStarted = false;
        f.VerdictShown = false;
    }
    f.LastStatus = value;

    const auto pass = [&](int bit) {
        e.Green |= CheckMask(bit);
        f.PendingChecks &= ~CheckMask(bit);
    };
    e.MagnetLit = StatusFlag(value, StatusMagnet);
    // Magnet and SIM pass when their flag differs from the baseline in either direction; the lit
    // flags only choose the pictures' colours.
    if (StatusPositionDiffers(value, f.FirstStatus, StatusMagnet)) {
        pass(CheckMagnet);
    }
    // Volume and serial pass as soon as their flag is '1'; a later '0' does not make them pending
    // again.
    if (StatusFlag(value, StatusMeterVolume)) {
        pass(CheckVolume);
    }
    if (StatusFlag(value, StatusMeterSerial)) {
        pass(CheckSerial);
    }
    e.SimLit = StatusFlag(value, StatusSim);
    if (StatusPositionDiffers(value, f.FirstStatus, StatusSim)) {
        pass(CheckSim);
    }
    // Temperature is the only check here that falls back: a '0' makes it red and pending again.
    if (StatusFlag(value, StatusMeterTemperature)) {
        pass(CheckTemperature);
    } else {
        e.Red |= CheckMask(CheckTemperature);
        f.PendingChecks |= CheckMask(CheckTemperature);
    }
    // Fires once per reset, when every bit but GSM has been cleared, i.e. PendingChecks is exactly
    // 0x01.
    if (f.PendingChecks == CheckMask(CheckGsm) && !f.GsmAutoStarted) {
        f.GsmAutoStarted = true;
        e.StartGsmCheck = true;
    }
    return e;
}

VoltageEffects JudgeVoltages(const AcReading& r) {
    VoltageEffects e;
    e.BatteryMv = r.BatteryMv;
    e.BatteryPassed = r.BatteryMv >= BatteryMinMv;
    e.HasIonistor = r.HasIonistor;
    e.IonistorMv = r.IonistorMv;
    e.IonistorPassed =
        r.HasIonistor && r.IonistorMv > IonistorAboveMv && r.IonistorMv < IonistorBelowMv;
    return e;
}

std::string VoltageText(int32_t millivolts) {
    // to_chars rounds like printf's "%.2f" but never takes the locale's decimal comma.
    char number[32];
    // Example: 3700 mV is formatted as 3.70, giving "U: 3.70 В".
    const auto result = std::to_chars(number, number + sizeof number, millivolts * 0.001,
                                      std::chars_format::fixed, 2);
    return "U: " + std::string(number, result.ptr) + " \xD0\x92"; // " В"
}

std::string ModemIdentification(std::string_view modemAnswer) {
    // When fewer than 13 characters follow "SIM", substr keeps what is there.
    const size_t sim = modemAnswer.find("SIM");
    if (sim == std::string_view::npos) {
        return std::string(modemAnswer);
    }
    return std::string(modemAnswer.substr(sim, IdentificationLength));
}

// Powers the modem and resets the tick counter; afterwards ModemCheckTick runs on each timer tick
// and ModemCheckAnswer on each board answer.
ModemCheckStep StartModemCheck(ModemCheckStage& stage, int32_t& ticks) {
    stage = ModemCheckStage::PowerUp;
    ticks = 0;
    return {"@MP=1"};
}

ModemCheckStep ModemCheckTick(ModemCheckStage& stage, int32_t& ticks) {
    ModemCheckStep step;
    if (stage == ModemCheckStage::PowerUp) {
        // Counted after the increment from 0, so "ATE0I" goes out on the ninth tick after the
        // start.
        if (++ticks >= ModemPowerUpTicks) {
            step.Request = "@MC=ATE0I\r";
            stage = ModemCheckStage::CommandSent;
        }
    } else if (stage == ModemCheckStage::AnswerWait) {
        // Checked before the increment: with ticks reset to 0 by the MC= answer, "@MA?" goes out
        // on the third tick after it.
        if (ticks >= ModemAnswerWaitTicks) {
            step.Request = "@MA?";
            stage = ModemCheckStage::AnswerAsked;
        }
        ++ticks;
    }
    return step;
}

ModemCheckStep ModemCheckAnswer(ModemCheckStage& stage, int32_t& ticks, std::string_view key,
                                std::string_view value) {
    ModemCheckStep step;
    // A value starting with '0' is the board's refusal or the power-off confirmation, depending on
    // the key.
    const bool zero = !value.empty() && value[0] == '0';
    if (key == "MC=" && stage == ModemCheckStage::CommandSent) {
        // "0": the board could not pass the command on.
        stage = zero ? ModemCheckStage::Idle : ModemCheckStage::AnswerWait;
        ticks = 0;
        step.Ended = zero;
    } else if (key == "MA=" && stage == ModemCheckStage::AnswerAsked) {
        step.Ended = true;
        // Passed when "OK" appears anywhere in the answer; power-off is asked for whatever the
        // outcome.
        step.Passed = value.find("OK") != std::string_view::npos;
        step.Request = "@MP=0";
        stage = ModemCheckStage::PowerOff;
    } else if (key == "MP=" && zero) {
        stage = ModemCheckStage::Idle;
    }
    return step;
}

// Unknown bits give an empty caption.
const char* CheckCaption(int bit) {
    switch (bit) {
    case CheckGsm:
        return "GSM модем";
    case CheckMagnet:
        return "Магнитный датчик";
    case CheckVolume:
        return "Объём";
    case CheckSerial:
        return "Серийный номер";
    case CheckTemperature:
        return "Температура";
    case CheckBattery:
        return "Батарея";
    case CheckSim:
        return "Датчик SIM карты";
    case CheckIonistor:
        return "Ионисторы";
    default:
        return "";
    }
}

bool GsmLevelPasses(bool measured, int32_t level, int32_t min, int32_t max) {
    // A negative level counts as not measured; both bounds are inclusive.
    return measured && level >= 0 && min <= level && level <= max;
}

// One stage per call. The caller keeps state and stepTick between calls, and stepTick marks when
// the current wait began.
LinkTestAction StepLinkTest(LinkTestStage& state, uint32_t& stepTick, uint32_t now,
                            std::string_view lastStatus) {
    LinkTestAction a;
    // Each fetch is asked of the board, and after the wait its status flag tells whether
    // the meter answered; a missing answer repeats the fetch.
    const auto startFetch = [&](const char* request, int pendingBit, LinkTestStage next) {
        // Sets the check pending again and restarts the wait from now, so the read stage looks at
        // the status only after LinkTestWaitMs.
        a.SetPending = CheckMask(pendingBit);
        stepTick = now;
        a.Request = request;
        state = next;
    };
    const auto readFetched = [&](int position, const char* request, LinkTestStage next,
                                 LinkTestStage retry) {
        if (!Waited(stepTick, now)) {
            return;
        }
        // Flag set: the value is asked for and the test moves on. Not set: the retry stage is
        // taken, which for temperature and volume repeats the fetch on the next call.
        if (StatusFlag(lastStatus, position)) {
            a.Request = request;
            state = next;
        } else {
            state = retry;
        }
    };
    switch (state) {
    // A failed serial read returns here with stepTick unchanged, so this wait is already over and
    // the serial fetch repeats on the next call.
    case LinkTestStage::Settle:
        if (Waited(stepTick, now)) {
            state = LinkTestStage::FetchSerial;
        }
        break;
    case LinkTestStage::FetchSerial:
        startFetch("@UF=4", CheckSerial, LinkTestStage::ReadSerial);
        break;
    case LinkTestStage::ReadSerial:
        readFetched(StatusMeterSerial, "@SY?", LinkTestStage::FetchTemperature,
                    LinkTestStage::Settle);
        break;
    case LinkTestStage::FetchTemperature:
        startFetch("@UF=2", CheckTemperature, LinkTestStage::ReadTemperature);
        break;
    case LinkTestStage::ReadTemperature:
        readFetched(StatusMeterTemperature, "@TP?", LinkTestStage::FetchVolume,
                    LinkTestStage::FetchTemperature);
        break;
    case LinkTestStage::FetchVolume:
        // The volume fetch empties the shown value before asking again.
        a.ClearVelt = true;
        // The serial-number bit again, as when fetching the serial (not the volume's).
        startFetch("@UF=1", CheckSerial, LinkTestStage::ReadVolume);
        break;
    case LinkTestStage::ReadVolume:
        readFetched(StatusMeterVolume, "@CV?", LinkTestStage::Idle, LinkTestStage::FetchVolume);
        // True only on the call where the volume read moves to Idle; Idle stays until the caller
        // sets another stage.
        a.LinkGreen = state == LinkTestStage::Idle;
        break;
    case LinkTestStage::Idle:
        break;
    }
    return a;
}

} // namespace velt
