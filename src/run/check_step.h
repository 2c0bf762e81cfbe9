#pragma once

#include "link/board_answer.h"
#include "link/board_checks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velt {

// The board checks of a run: the Test tab's eight checks under the tab's own rules,
// polled as the tab polls them. A check the board alone decides fails when it has not
// passed in time (the modem's time counts from its start); a physical action the board
// waits for never times out: the operator refuses it.
class CheckStep {
public:
    // Each returns the requests to send, in order.
    std::vector<std::string> Begin(uint32_t now);
    std::vector<std::string> Tick(uint32_t now, uint32_t checkMs);
    std::vector<std::string> Answer(const BoardAnswer& answer, uint32_t now);
    // The operator says the sensor does not respond: the action asked for fails.
    void Refuse();

    bool Ended() const { return Done; }
    // Empty when every check passed; else the caption of the first that failed.
    const std::string& Fault() const { return FaultText; }
    // The physical action the board waits for now (UTF-8), empty when none.
    std::string Instruction() const;

private:
    void Fail(int bit);

    StatusFields Fields;
    LinkTestStage LinkStage = LinkTestStage::Idle;
    uint32_t LinkTick = 0;
    ModemCheckStage Modem = ModemCheckStage::Idle;
    int32_t ModemTicks = 0;
    uint32_t StartMs = 0;
    uint32_t ModemStartMs = 0;
    bool ModemStarted = false;
    bool Done = false;
    std::string FaultText;
};

} // namespace velt
