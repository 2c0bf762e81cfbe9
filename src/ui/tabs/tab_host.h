#pragma once

// ui/tabs: the main window's tabs, each a widget of its own that owns its controls and
// state, with the rules they apply kept in pure functions beside them. A tab reaches the
// board link and the shell's services only through TabHost and tells the shell things by
// its signals.

#include "link/task_list.h"

#include <string>

class QString;
class QWidget;

namespace velt {

class ServerRequestRunner;
class TBoardAnswers;
class TJournalHub;

// Who asks the board, one bit of an AskerSet each: an answer goes back to the askers of
// its request, whatever tab is open.
enum BoardAsker : AskerSet {
    AskerWindow = 1u << 1, // the header's buttons and the release
    AskerSetup = 1u << 2,
    AskerTest = 1u << 3,
    AskerIndicator = 1u << 4,
    AskerGsm = 1u << 5,
    AskerArchiveDay = 1u << 6,
    AskerArchiveMonth = 1u << 7,
    AskerBoardAnswers = 1u << 8,
    AskerRun = 1u << 9,
};

// What the shell gives its tabs.
class TabHost {
public:
    // Queues a request for the board, bytes as they go on the wire (Windows-1251), while
    // the board is ready; dropped otherwise. Its answer goes back to `asker`.
    virtual void QueueCommand(const std::string& request, AskerSet asker) = 0;
    // The tab is the one open in the window.
    virtual bool TabOpen(const QWidget* tab) const = 0;
    virtual bool BoardReady() const = 0;
    // Ready, with no request or check running.
    virtual bool BoardIdle() const = 0;
    // The worker's GSM modem check, queued behind the requests waiting. Only a check that
    // is running can be stopped; false when none is.
    virtual void StartModemCheck() = 0;
    virtual bool StopModemCheck() = 0;
    // Asks for the access password unless it was given already this run.
    virtual bool CheckAccess() = 0;
    // The production-server requests, one at a time off the UI thread.
    virtual ServerRequestRunner& ServerRequests() = 0;
    // The verdict journal and its sender.
    virtual TJournalHub& JournalHub() = 0;
    // The board's answers to the start-up queries, read again before a verdict.
    virtual TBoardAnswers& BoardAnswers() = 0;
    // The progress panel over the middle of the window; an empty text hides it.
    virtual void ShowProgress(const QString& text, int maximum) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    // Moves the bar; true once the operator pressed "Прервать" on the panel.
    virtual bool SetProgressStep(int position) = 0;
    virtual bool ProgressBreakRequested() const = 0;

protected:
    ~TabHost() = default;
};

} // namespace velt
