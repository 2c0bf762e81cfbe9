#pragma once

#include "ui/shell/form_brn_main.h"

#include <cstdint>

namespace velt {

// The main window as the operator sees it, counting what the worker hands over on the
// way: answered and failed exchanges, GSM check results and the LED's ups and downs.
class SoakWindow : public TFormBrnMain {
public:
    void SyncAnswer(bool taskOk, const TASK& task) override;
    void SyncLedState(int32_t ledState) override;
    void SyncGsmResult(bool taskOk, int32_t level) override;

    uint64_t Exchanges = 0;       // requests the board answered
    uint64_t FailedExchanges = 0; // failed or timed out
    uint64_t GsmChecks = 0;
    uint64_t FailedGsmChecks = 0;
    uint64_t Reconnections = 0; // the LED back to green after it went down
    uint64_t Sessions = 0;      // green periods that ended: test mode entered and left

private:
    bool Green = false;
    bool WasGreen = false;
};

} // namespace velt
