#pragma once

#include "board/board_simulator.h"
#include "ui/shell/form_brn_main.h"
#include "ui/tabs/check_pictures.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>

namespace velt {

// A fresh data folder (XDG_DATA_HOME) holding "VeltMaster/VeltMaster.ini" with the given
// text; by default the link points at a serial device that does not exist, so the
// worker ends at once.
class TempDataFolder {
public:
    explicit TempDataFolder(const std::string& ini = DeadLinkIni);
    QString IniPath() const;
    std::string IniText() const;

    static constexpr const char* DeadLinkIni = "[SETUP]\nComDevice=/nonexistent/ttyVELT\n";

private:
    QTemporaryDir Dir;
};

// The "SETUP" keys that point the link at a loopback TCP port.
// With the board run off (RunAuto=0) unless `run`: the tabs' tests drive the board by hand.
std::string TcpLinkSetup(uint16_t port, bool run = false);

// A window (not shown yet) whose link goes over loopback TCP to an in-process simulated
// board, with the debug panel on so that tests can read the exchange in it; `setup` adds
// further "SETUP" lines.
class SimulatedBench {
public:
    explicit SimulatedBench(const BoardOptions& options, const std::string& setup = "");

    BoardSimulator Board;
    std::unique_ptr<TempDataFolder> Folder;
    std::unique_ptr<TFormBrnMain> Window;
};

// Runs `action` on the next modal dialog as soon as it is shown.
void OnNextModal(std::function<void(QDialog*)> action);

// Child widget of `root` by object name; fails the test when missing.
template <typename T> T* Child(const QObject* root, const char* name) {
    T* child = root->findChild<T*>(QString::fromLatin1(name));
    if (!child) {
        ADD_FAILURE() << "no widget named " << name;
    }
    return child;
}
template <typename T> T* Child(const QObject* root, const QString& name) {
    return Child<T>(root, name.toLatin1().constData());
}

// The window's tabs, and showing one of them by its object name ("TabSheetTest" ...).
inline QTabWidget* Tabs(QObject* window) {
    return Child<QTabWidget>(window, "PageControl1");
}
inline void ShowTab(QObject* window, const char* name) {
    Tabs(window)->setCurrentWidget(Child<QWidget>(window, name));
}

// A check's green and red pictures under `root`, found by the check's name.
inline CheckPictures ChildPictures(QObject* root, const QString& name) {
    return {Child<QLabel>(root, name + QStringLiteral("Green")),
            Child<QLabel>(root, name + QStringLiteral("Red"))};
}

// A Setup tab row's edit and its "Записать" button, by the row's name ("FrameSN" ...).
inline QLineEdit* RowEdit(QObject* root, const char* row) {
    return Child<QLineEdit>(Child<QWidget>(root, row), "Edit1");
}
inline QToolButton* RowWrite(QObject* root, const char* row) {
    return Child<QToolButton>(Child<QWidget>(root, row), "ButtonWrite");
}

// An answer as the worker hands it over.
TASK Answer(const std::string& request, const std::string& answer, AskerSet askers = 0);

} // namespace velt
