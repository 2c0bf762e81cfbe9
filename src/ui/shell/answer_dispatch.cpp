// What the board sends, turned into the window's state: answers to queued requests by
// their key, and lines the board sends unasked.
#include "ui/shell/form_brn_main.h"

#include "link/brn_thread.h"
#include "platform/diag_log.h"
#include "ui/shell/header_bar.h"
#include "ui/tabs/archive_tab.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/setup_tab.h"
#include "ui/tabs/test_tab.h"

#include <QLabel>
#include <QTabWidget>

namespace velt {

namespace {

std::string Printable(const std::string& line, bool escapeCrLf) {
    std::string shown;
    shown.reserve(line.size() + 1);
    for (const char c : line) {
        if (escapeCrLf && c == '\r') {
            shown += "\\r";
        } else if (escapeCrLf && c == '\n') {
            shown += "\\n";
        } else if (static_cast<unsigned char>(c) < 32) {
            shown += '.';
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

void TFormBrnMain::DispatchAnswer(bool ok, const TASK& task) {
    const std::string& answer = task.Cmd.Answer;
    if (!ok) {
        StatusPanel[1]->setText(QStringLiteral("Ошибка: ") + FromBoard(task.Cmd.Request));
        return;
    }
    if (answer.empty() || answer[0] != '$') {
        StatusPanel[1]->setText(QStringLiteral("Ошибка ответ: ") + FromBoard(answer));
        return;
    }
    StatusPanel[1]->setText(QStringLiteral("Обмен ОК ..."));
    Header->BoardAnswered();
    LastAnswers->Note(answer);

    const std::string key = answer.substr(1, 3);
    const std::string value = answer.size() > 4 ? answer.substr(4) : std::string();
    const bool testTab = PageControl1->currentWidget() == TabSheetTest;

    if (Header->Answer(key, value)) {
        // "VE=", "PO=", "TM=", "PD=": the header's.
    } else if (key == "CV=") {
        TabSheetSetup->ParamAnswer(key, value);
        if (testTab) {
            TabSheetTest->VolumeAnswer(value);
        }
    } else if (TabSheetSetup->ParamAnswer(key, value)) {
        // "SN=", "CS=", "CW=", "SV=", "SP=": the Setup tab's rows.
    } else if (key == "SY=") {
        if (testTab) {
            TabSheetTest->MeterSerialAnswer(value);
        }
    } else if (key == "EX=") {
        LogInfo(LogLink, "board released: test mode ended (EX=)");
        ResetBoardView();
        if (LinkThread) {
            LinkThread->RehandshakeRequest = true;
        }
    } else if (testTab && TabSheetTest->Answer(key, value)) {
        // "ST=", "TP=", "AC=", "MC=", "MA=", "MP=": the modem's "MA=" while testing.
    } else if (key == "CI=") {
        TabSheetTest->IonModeAnswer(value);
    } else if (key == "DA=") {
        ArchiveDA->CountAnswer(value);
    } else if (key == "MA=") {
        ArchiveMA->CountAnswer(value);
    } else if (answer.compare(1, 2, "DR") == 0) {
        ArchiveDA->RecordAnswer(answer);
    } else if (answer.compare(1, 2, "MR") == 0) {
        ArchiveMA->RecordAnswer(answer);
    }
}

void TFormBrnMain::HandleBoardLine(bool terminated, const std::string& received) {
    // The line ends at its first NUL, as a BREAK on the serial line reads.
    const std::string line = received.substr(0, received.find('\0'));
    if (terminated) {
        const bool timedOut = line == "$EX=1";
        if (timedOut || line == "$BRN") {
            LogInfo(LogLink, timedOut ? "board left test mode by its time-out ($EX=1)"
                                      : "board restarted ($BRN)");
            AddDebugLine(QStringLiteral(">") + FromBoard(line));
            AddDebugLine(timedOut ? QStringLiteral("Плата отключилась по таймауту ...")
                                  : QStringLiteral("Плата перезапущена ..."));
            ResetBoardView();
            if (LinkThread) {
                LinkThread->RehandshakeRequest = true;
            }
            return;
        }
        AddDebugLine(QStringLiteral(">") + FromBoard(Printable(line, false)));
        return;
    }
    if (line.empty()) {
        AddDebugLine(QStringLiteral("Сигнал BREAK ..."));
        return;
    }
    AddDebugLine(QStringLiteral(">") + FromBoard(Printable(line, true)));
}

} // namespace velt
