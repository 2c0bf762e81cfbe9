// The main window's answer dispatch over whatever the worker hands it. The input is split
// at ESC into lines; by its first character a line is a failed exchange ("!" and the
// request), a line of test mode (">"), a line before the handshake or cut short ("<"), a
// change of tab ("#" and the tab's index) or else an answer as received. The window is
// built once with its worker stopped, so no request ever goes out. Each input starts from
// a reset board view on the Setup tab. No path from here opens a modal dialog: those open
// only on the operator's clicks.
#include "link/board_checks.h"
#include "link/task_list.h"
#include "scratch_folder.h"
#include "ui/shell/form_brn_main.h"
#include "ui/tabs/board_text.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using namespace velt;

namespace {

TFormBrnMain* Window = nullptr;
// The window's controls the checks read, found once by their names.
QLabel* Status = nullptr;
QTabWidget* Tabs = nullptr;
QListWidget* DebugList = nullptr;

void QuietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

// The request the answer replies to: its key (and record index) asked for.
std::string RequestFor(const std::string& answer) {
    return "@" + answer.substr(1, answer.find('=') - 1) + "?";
}

// The Test tab's rules, on any value: what they show must fit what they judged.
void CheckRules(std::string_view value) {
    const VoltageEffects v = JudgeVoltages(ReadAcValue(value));
    if (v.BatteryPassed != (v.BatteryMv >= 3500) ||
        (v.IonistorPassed && (!v.HasIonistor || v.IonistorMv <= 1300 || v.IonistorMv >= 2300)))
        std::abort();
    (void)VoltageText(v.BatteryMv);
    (void)VoltageText(v.IonistorMv);
    const std::string id = ModemIdentification(value);
    if (value.find(id) == std::string_view::npos || (value.find("SIM") != std::string_view::npos &&
                                                     (id.rfind("SIM", 0) != 0 || id.size() > 13)))
        std::abort();
}

void Answer(bool ok, const std::string& request, const std::string& answer) {
    TASK task;
    task.Kind = TaskExchange;
    task.Cmd.Request = request;
    task.Cmd.Answer = answer;
    task.Askers = ~AskerSet{0}; // every receiver gets every answer
    Window->SyncAnswer(ok, task);
    const QString status = Status->text();
    if (!ok && status != QStringLiteral("Ошибка: ") + FromBoard(request))
        std::abort();
    if (ok && !answer.empty() && answer[0] == '$' && status != QStringLiteral("Обмен ОК ..."))
        std::abort();
}

void Feed(const std::string& line) {
    const char kind = line.empty() ? '\0' : line[0];
    const std::string rest = line.empty() ? std::string() : line.substr(1);
    switch (kind) {
    case '!':
        Answer(false, rest, std::string());
        break;
    case '>':
        Window->SyncBoardLine(true, rest);
        break;
    case '<':
        Window->SyncBoardLine(false, rest);
        break;
    case '#':
        Tabs->setCurrentIndex(rest.empty() ? 0
                                           : static_cast<uint8_t>(rest[0] - '0') % Tabs->count());
        break;
    default:
        Answer(true, kind == '$' ? RequestFor(line) : "@ST?", line);
        CheckRules(line.size() > 4 ? std::string_view(line).substr(4) : std::string_view());
        break;
    }
}

} // namespace

// Fontconfig keeps a few blocks it never frees once Qt first lays out text.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(QuietQt);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_DATA_HOME", fuzz::ScratchFolder().c_str(), 1);
    // No serial device: the worker ends at once. The debug panel is on, so that every
    // line reaches the debug list.
    std::filesystem::create_directories(fuzz::ScratchFolder() + "VeltMaster");
    fuzz::WriteScratchFile("VeltMaster/VeltMaster.ini",
                           "[SETUP]\nComDevice=/nonexistent/ttyVELT\nPanelDebug=1\n");
    static int argc = 1;
    static char name[] = "fuzz_dispatcher";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    // Never destroyed: closing would write the settings into a folder removed at exit.
    Window = new TFormBrnMain;
    Window->StopLink();
    // Without a worker the timer has nothing to poll; stopped, an input replays alone
    // exactly as it ran here.
    Window->findChild<QTimer*>("Timer1")->stop();
    Status = Window->findChild<QLabel*>("StatusPanel1");
    Tabs = Window->findChild<QTabWidget*>("PageControl1");
    DebugList = Window->findChild<QListWidget*>("ListBoxDebug");
    QApplication::processEvents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Window->ResetBoardView();
    // The reset goes back to the Test tab while a modem check ran; now it has ended.
    Tabs->setCurrentIndex(0);
    DebugList->clear();
    // The archive views keep their rows through a reset, as the operator expects.
    Window->findChild<QTreeWidget*>("ListViewDA")->clear();
    Window->findChild<QTreeWidget*>("ListViewMA")->clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= input.size();) {
        const size_t end = std::min(input.find('\x1b', at), input.size());
        Feed(std::string(input.substr(at, end - at)));
        at = end + 1;
    }
    if (DebugList->count() > 200)
        std::abort();
    QApplication::processEvents();
    return 0;
}
