#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace velt {

// One file the window writes as it closes.
struct CloseSave {
    QString What;     // for the message, e.g. "настройки"
    QString FileName; // shown to the operator
    // Writes the file; false with the errno in `error` on failure.
    std::function<bool(int& error)> Save;
};

// A failure's reason in the operator's words.
QString SaveErrorText(int error);

// Writes each file in turn. A failure shows its reason with "Повторить" and
// "Закрыть без сохранения", so that nothing is lost without a word; the first tries again,
// the second (also Escape) gives that file up. True when all were written.
bool SaveAtClose(QWidget* owner, const std::vector<CloseSave>& saves);

} // namespace velt
