/*
 * Runs the board-checks step as poll-driven state. Begin resets the object and returns the first
 * status and voltage queries. Tick, driven by the clock, keeps polling, advances the link test and
 * the modem script, and applies the time limits. Answer feeds each board answer into the status
 * fields, the voltage judgment or the modem script. PendingChecks keeps one bit per check still
 * awaited: the step ends when no bit is left, or when Fail records the caption of the first check
 * that failed; Refuse and Instruction serve the physical actions, which never time out.
 */
#include "run/check_step.h"

#include "platform/clock.h"

namespace velt {

namespace {

// The checks the board decides alone, in the order a verdict names them.
constexpr int BoardAloneChecks[] = {CheckBattery, CheckIonistor, CheckSerial, CheckTemperature,
                                    CheckVolume};

} // namespace

std::vector<std::string> CheckStep::Begin(uint32_t now) {
    *this = CheckStep();
    StartMs = now;
    LinkStage = LinkTestStage::Settle;
    LinkTick = now;
    return {"@ST?", "@AC?"};
}

std::vector<std::string> CheckStep::Tick(uint32_t now, uint32_t checkMs) {
    std::vector<std::string> requests;
    if (Done)
        return requests;
    requests.push_back("@ST?");
    if (Modem == ModemCheckStage::Idle)
        requests.push_back("@AC?");
    const LinkTestAction link = StepLinkTest(LinkStage, LinkTick, now, Fields.LastStatus);
    // The link test ORs bits into PendingChecks, so it can add checks the step must still wait
    // for.
    Fields.PendingChecks |= link.SetPending;
    if (!link.Request.empty())
        requests.push_back(link.Request);
    const ModemCheckStep modem = ModemCheckTick(Modem, ModemTicks);
    if (!modem.Request.empty())
        requests.push_back(modem.Request);

    // Tested after the requests are built, so this tick's polls still go out on the tick the step
    // ends.
    if (Fields.PendingChecks == 0) {
        Done = true;
        return requests;
    }
    // Timing counts from Begin. The first pending check in BoardAloneChecks order fails, and only
    // that one, since Fail ends the step: with checkMs 20000 and Begin at 1000, a tick at 21000
    // with battery and volume pending fails battery.
    if (TicksSince(StartMs, now) >= checkMs) {
        for (const int bit : BoardAloneChecks) {
            if (Fields.PendingChecks & CheckMask(bit)) {
                Fail(bit);
                return requests;
            }
        }
    }
    // GSM's limit counts from ModemStartMs, which is set when a status answer starts the modem
    // script, not from Begin.
    if (ModemStarted && TicksSince(ModemStartMs, now) >= checkMs &&
        (Fields.PendingChecks & CheckMask(CheckGsm)))
        Fail(CheckGsm);
    return requests;
}

std::vector<std::string> CheckStep::Answer(const BoardAnswer& answer, uint32_t now) {
    std::vector<std::string> requests;
    if (Done || !answer.Valid())
        return requests;
    if (answer.Key == "ST=") {
        const StatusEffects e = ApplyStatus(Fields, answer.Value);
        if (e.StartGsmCheck) {
            ModemStarted = true;
            ModemStartMs = now;
            requests.push_back(StartModemCheck(Modem, ModemTicks).Request);
        }
    } else if (answer.Key == "AC=") {
        const VoltageEffects e = JudgeVoltages(answer.Voltages);
        if (e.BatteryPassed)
            Fields.PendingChecks &= ~CheckMask(CheckBattery);
        if (e.IonistorPassed)
            Fields.PendingChecks &= ~CheckMask(CheckIonistor);
    } else {
        // The stage is read before ModemCheckAnswer advances it. GSM passes only when the script
        // was at AnswerAsked as this answer came and the script ended passed; any other ending
        // fails GSM.
        const bool asked = Modem == ModemCheckStage::AnswerAsked;
        const ModemCheckStep step = ModemCheckAnswer(Modem, ModemTicks, answer.Key, answer.Value);
        if (!step.Request.empty())
            requests.push_back(step.Request);
        if (step.Ended && asked && step.Passed)
            Fields.PendingChecks &= ~CheckMask(CheckGsm);
        else if (step.Ended)
            Fail(CheckGsm);
    }
    return requests;
}

void CheckStep::Refuse() {
    // With no status answer yet (StatusCount 0), nothing is known to be awaited, so a refusal is
    // ignored. Magnet is tried before SIM, the same order Instruction asks in.
    if (Done || Fields.StatusCount == 0)
        return;
    for (const int bit : {CheckMagnet, CheckSim}) {
        if (Fields.PendingChecks & CheckMask(bit)) {
            Fail(bit);
            return;
        }
    }
}

std::string CheckStep::Instruction() const {
    if (Done || Fields.StatusCount == 0)
        return {};
    if (Fields.PendingChecks & CheckMask(CheckMagnet))
        return "Поднесите магнит к датчику";
    if (Fields.PendingChecks & CheckMask(CheckSim))
        return "Выньте или вставьте SIM карту";
    return {};
}

// Every entry point returns early once Done is set, so the first failure's caption is the one
// kept.
void CheckStep::Fail(int bit) {
    Done = true;
    FaultText = CheckCaption(bit);
}

} // namespace velt
