// What the board sends, turned into the window's state: answers to queued requests by
// their key, and lines the board sends unasked.
#include "ui/shell/form_brn_main.h"

#include "link/board_protocol.h"
#include "link/brn_thread.h"
#include "storage/int_of_text.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/frame_param.h"
#include "ui/tabs/test_tab.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace velt {

namespace {

// "Ошибка: <h> ч <m> м <s> c": hours keep their sign, minutes and seconds do not.
QString ClockOffsetHint(int32_t offset) {
    const int32_t hours = offset / 3600;
    int32_t rest = offset % 3600;
    if (rest < 0) {
        rest = -rest;
    }
    return QStringLiteral("Ошибка: %1 ч %2 м %3 c").arg(hours).arg(rest / 60).arg(rest % 60);
}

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
    ButtonOff->show();
    LastAnswers->Note(answer);

    const std::string key = answer.substr(1, 3);
    const std::string value = answer.size() > 4 ? answer.substr(4) : std::string();
    const bool testTab = PageControl1->currentWidget() == TabSheetTest;

    if (key == "VE=") {
        LabelVE->setText(FromBoard(value));
    } else if (key == "PO=") {
        LabelPO->setText(FromBoard(value));
    } else if (key == "CV=") {
        SetParam(FrameCV, FromBoard(value));
        if (testTab) {
            TabSheetTest->VolumeAnswer(value);
        }
    } else if (key == "CS=") {
        SetParam(FrameCS, FromBoard(value));
    } else if (key == "CW=") {
        SetParam(FrameCW, FromBoard(value));
    } else if (key == "TM=") {
        ButtonTime->show();
        const int32_t boardTime = IntOfText(value);
        ClockOffset = BoardClockOffset(value);
        const LocalDateTime t = BoardTimeToDate(static_cast<uint32_t>(boardTime));
        LabelTM->setText(QString::asprintf("%02d.%02d.%04d  %02d:%02d:%02d", t.Day, t.Month, t.Year,
                                           t.Hour, t.Minute, t.Second));
        LabelTM->setToolTip(ClockOffsetHint(ClockOffset));
    } else if (key == "PD=") {
        int32_t produced = IntOfText(value);
        if (produced == -1) {
            produced = 0;
        }
        if (produced != 0) {
            const LocalDateTime t = BoardTimeToDate(static_cast<uint32_t>(produced));
            LabelPD->setText(QString::asprintf("%d.%02d.%04d  %02d:%02d", t.Day, t.Month, t.Year,
                                               t.Hour, t.Minute));
            ButtonPD->hide();
        } else {
            LabelPD->setText(QStringLiteral("Не задана"));
            ButtonPD->show();
        }
    } else if (key == "SN=") {
        SetParam(FrameSN, FromBoard(value));
    } else if (key == "SY=") {
        if (testTab) {
            TabSheetTest->MeterSerialAnswer(value);
        }
    } else if (key == "SV=") {
        SetParam(FrameSV, FromBoard(value));
    } else if (key == "SP=") {
        SetParam(FrameSP, QString::number(IntOfText(value)));
    } else if (key == "EX=") {
        ResetBoardView();
        if (LinkThread) {
            LinkThread->RehandshakeRequest = true;
        }
    } else if (testTab && TabSheetTest->Answer(key, value)) {
        // "ST=", "TP=", "AC=", "MC=", "MA=", "MP=": the modem's "MA=" while testing.
    } else if (key == "CI=") {
        TabSheetTest->IonModeAnswer(value);
    } else if (key == "DA=") {
        ArchiveCountAnswer(true, value);
    } else if (key == "MA=") {
        ArchiveCountAnswer(false, value);
    } else if (answer.compare(1, 2, "DR") == 0) {
        ArchiveRecordAnswer(true, answer);
    } else if (answer.compare(1, 2, "MR") == 0) {
        ArchiveRecordAnswer(false, answer);
    }
}

void TFormBrnMain::HandleBoardLine(bool terminated, const std::string& received) {
    // The line ends at its first NUL, as a BREAK on the serial line reads.
    const std::string line = received.substr(0, received.find('\0'));
    if (terminated) {
        const bool timedOut = line == "$EX=1";
        if (timedOut || line == "$BRN") {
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
