#pragma once

#include "ui/common/journal_hub.h"
#include "ui/common/server_request.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/tab_host.h"

#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace velt {

// The shell as a tab tested alone sees it: a board always ready, and what the tab asks
// of the link and of the progress panel kept for the test to read.
class FakeTabHost : public TabHost {
public:
    void QueueCommand(const std::string& request, AskerSet) override {
        Requests.push_back(request);
    }
    // A tab tested alone is the one open.
    bool TabOpen(const QWidget*) const override { return true; }
    bool BoardReady() const override { return true; }
    bool BoardIdle() const override { return true; }
    // No worker: no GSM modem check runs.
    void StartModemCheck() override {}
    bool StopModemCheck() override { return false; }
    bool CheckAccess() override { return true; }
    ServerRequestRunner& ServerRequests() override { return Runner; }
    TJournalHub& JournalHub() override { return Hub; }
    TBoardAnswers& BoardAnswers() override { return Answers; }
    void ShowProgress(const QString& text, int maximum) override {
        ProgressText = text;
        ProgressMaximum = maximum;
        ProgressShown = !text.isEmpty();
        BreakRequested = BreakRequested && ProgressShown;
    }
    void SetProgressText(const QString& text) override { ProgressText = text; }
    bool SetProgressStep(int position) override {
        ProgressStep = position;
        return BreakRequested;
    }
    bool ProgressBreakRequested() const override { return BreakRequested; }

    // The requests queued since the last call.
    std::vector<std::string> Take() { return std::exchange(Requests, {}); }

    std::vector<std::string> Requests;
    QString ProgressText;
    int ProgressMaximum = 0;
    int ProgressStep = 0;
    bool ProgressShown = false;
    bool BreakRequested = false;
    ServerRequestRunner Runner;
    TJournalHub Hub;
    TBoardAnswers Answers{*this, nullptr};
};

} // namespace velt
