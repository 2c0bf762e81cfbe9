#pragma once

#include "link/task_list.h"

#include <cstdint>
#include <functional>
#include <string>

namespace velt {

// The board worker's view of the main window: the eight synchronised calls.
//
// Contract:
// - Every call runs on the user-interface thread. The worker never calls these methods
//   itself: it hands a job to the UI thread through the `UiPost` it was given and
//   blocks until the job has run. A bulk exchange's answer and debug lines are the one
//   exception: handed over in order with the rest, without the worker waiting, so that a
//   bulk read keeps the wire busy (the window limits how many it queues ahead).
// - Texts are Windows-1251 bytes (board text and the worker's own messages alike);
//   the window converts them with Cp1251ToUtf8 where it shows them.
// - No deadlock on close: TBrnThread::Terminate() (called on the UI thread) releases
//   the worker from any call it is waiting on, and jobs that have not run by then are
//   skipped when they come up. So the window may block in TBrnThread::WaitFor() while
//   its event loop is not running; it must only keep to this order:
//   set ClosingFlag(), Terminate(), WaitFor(), then destroy the worker.
// - An implementation must not call back into the worker's blocking operations
//   (WaitFor, Stop) from inside these calls; setting its flags and adding tasks is fine.
class LinkWindow {
public:
    virtual ~LinkWindow() = default;

    virtual void SyncStatusText(const std::string& text) = 0;   // status panel 0
    virtual void SyncDebugLine(const std::string& line) = 0;    // AddDebugLine
    virtual void SyncAnswer(bool taskOk, const TASK& task) = 0; // DispatchAnswer
    // A line the board sent unasked: `terminated` when it ended with ESC in test mode.
    virtual void SyncBoardLine(bool terminated, const std::string& line) = 0;
    // 0 opening the port, 2 waiting for a board, 1 board ready.
    virtual void SyncLedState(int32_t ledState) = 0;
    virtual void SyncReset() = 0;                               // ResetBoardView
    virtual void SyncGsmProgress(const std::string& text) = 0;  // a GSM tab line
    virtual void SyncGsmResult(bool taskOk, int32_t level) = 0; // the GSM tab's level
};

// Hands a job to the user-interface thread, to be run there later (for Qt:
// QMetaObject::invokeMethod(window, std::move(job), Qt::QueuedConnection)). It must
// not wait for the job. Tests may run the job at once on the calling thread.
using UiPost = std::function<void(std::function<void()> job)>;

} // namespace velt
