/*
 * Counts what the worker hands the window, then passes each call on to the base class unchanged.
 */
#include "soak_window.h"

#include "link/brn_thread.h"

namespace velt {

void SoakWindow::SyncAnswer(bool taskOk, const TASK& task) {
    ++(taskOk ? Exchanges : FailedExchanges);
    TFormBrnMain::SyncAnswer(taskOk, task);
}

void SoakWindow::SyncLedState(int32_t ledState) {
    const bool green = ledState == LedReady;
    if (green && !Green) {
        // The first green is the first connection, so only later green edges count as
        // reconnections.
        Reconnections += WasGreen ? 1 : 0;
        WasGreen = true;
    } else if (!green && Green) {
        // A green period that ends counts as one session.
        ++Sessions;
    }
    Green = green;
    TFormBrnMain::SyncLedState(ledState);
}

void SoakWindow::SyncGsmResult(bool taskOk, int32_t level) {
    ++GsmChecks;
    FailedGsmChecks += taskOk ? 0 : 1;
    TFormBrnMain::SyncGsmResult(taskOk, level);
}

} // namespace velt
