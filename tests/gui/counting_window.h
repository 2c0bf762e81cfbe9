#pragma once

#include "ui/shell/form_brn_main.h"

namespace velt {

// The main window, counting the board's answers that the worker hands over.
class CountingWindow : public TFormBrnMain {
public:
    void SyncAnswer(bool taskOk, const TASK& task) override {
        Answers += taskOk ? 1 : 0;
        TFormBrnMain::SyncAnswer(taskOk, task);
    }
    int Answers = 0;
};

} // namespace velt
