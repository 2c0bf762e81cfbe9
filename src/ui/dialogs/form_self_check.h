#pragma once

#include "selfcheck/self_check_runner.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace velt {

class Journal;
class UiJobQueue;

// "Проверка стенда": one line per item, green, amber or red, with the reason and what to do.
// The probes run on the runner's thread; the window stays usable meanwhile.
class TFormSelfCheck : public QDialog {
    Q_OBJECT
public:
    // A finished check is journaled when `journal` is given.
    TFormSelfCheck(SelfCheckInput input, Journal* journal, QWidget* owner);
    ~TFormSelfCheck() override;

    // Clears the list and checks again.
    void Recheck();
    bool IsFinished() const { return Finished; }
    const std::vector<CheckLine>& Lines() const { return Results; }

signals:
    void CheckFinished();

private:
    void AddLine(const CheckLine& line);
    void Finish();

    // Carries the runner's lines and its end onto the UI thread.
    UiJobQueue* Jobs;
    QLabel* LabelState = nullptr;
    QTreeWidget* ListSelfCheck = nullptr;
    QPushButton* ButtonRecheck = nullptr;

    SelfCheckInput Input;
    Journal* JournalStore;
    SelfCheckRunner Runner;
    std::vector<CheckLine> Results;
    bool Finished = false;
};

// Opens the self-check beside the window (one at a time) and starts it; the window's link
// is online (a board answers) or at least open. `journal` may be null.
TFormSelfCheck* ShowSelfCheck(QWidget* owner, bool linkOnline, bool linkOpen, Journal* journal);

} // namespace velt
