// What the board sends, turned into the window's state: answers to queued requests by
// their key, and lines the board sends unasked.
#include "ui/shell/form_brn_main.h"

#include "link/board_answer.h"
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

// Makes a board line readable: bytes below 32 become '.', and with escapeCrLf, CR and LF appear as
// "\r" and "\n". For example "A\r\n\x01" shows as "A\r\n." with escaping and "A..." without. Bytes
// of 128 and above pass through unchanged.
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

// Status panel 1 shows one of three outcomes: a failed exchange with its request, an invalid
// answer with its line, or success. The answer is read even on failure so that its Askers still
// reach the receivers below.
void TFormBrnMain::DispatchAnswer(bool ok, const TASK& task) {
    const BoardAnswer answer = ReadBoardAnswer(ok, task);
    if (!ok) {
        StatusPanel[1]->setText(QStringLiteral("Ошибка: ") + FromBoard(task.Cmd.Request));
    } else if (!answer.Valid()) {
        StatusPanel[1]->setText(QStringLiteral("Ошибка ответ: ") + FromBoard(answer.Line));
    } else {
        StatusPanel[1]->setText(QStringLiteral("Обмен ОК ..."));
        Header->BoardAnswered();
        // The board's identity, parameters and clock are shown whoever asked for them.
        LastAnswers->Note(answer);
        Header->Answer(answer);
        TabSheetSetup->ParamAnswer(answer.Key, answer.Value);
    }
    // Failed exchanges too: an asker may be waiting for its answer.
    for (const auto& [asker, receive] : AnswerReceivers) {
        // Askers is a bit set, so one answer can reach several receivers, in the order they were
        // added.
        if (answer.Askers & asker) {
            receive(answer);
        }
    }
}

void TFormBrnMain::AddAnswerReceiver(AskerSet asker,
                                     std::function<void(const BoardAnswer&)> receive) {
    // Receivers are only appended and never replaced, so adding the same asker twice calls both.
    AnswerReceivers.emplace_back(asker, std::move(receive));
}

// Must run after the archive tabs exist, because the archive receivers capture the tab pointers
// when they are built. The test receiver only reads TabSheetTest when an answer arrives.
void TFormBrnMain::BuildAnswerReceivers() {
    AddAnswerReceiver(AskerWindow, [this](const BoardAnswer& a) {
        // The board's answer to "@EX=1": it has left test mode.
        if (a.Is("EX=")) {
            LogInfo(LogLink, "board released: test mode ended (EX=)");
            ResetBoardView();
            if (LinkThread) {
                LinkThread->RequestRehandshake();
            }
        }
    });
    AddAnswerReceiver(AskerTest, [this](const BoardAnswer& a) { TabSheetTest->Answer(a); });
    const auto archive = [](TArchiveTab* tab, const char* count, const char* record) {
        return [tab, count, record](const BoardAnswer& a) {
            if (a.Is(count)) {
                tab->CountAnswer(a.Value);
            } else if (a.Valid() && a.Line.compare(1, 2, record) == 0) {
                tab->RecordAnswer(a.Line);
            }
        };
    };
    AddAnswerReceiver(AskerArchiveDay, archive(ArchiveDA, "DA=", "DR"));
    AddAnswerReceiver(AskerArchiveMonth, archive(ArchiveMA, "MA=", "MR"));
}

void TFormBrnMain::HandleBoardLine(bool terminated, const std::string& received) {
    // The line ends at its first NUL, as a BREAK on the serial line reads.
    const std::string line = received.substr(0, received.find('\0'));
    if (terminated) {
        // An unasked "$EX=1" is the board timing out of test mode by itself. The "EX=" answer to
        // the window's own "@EX=1" is handled by the AskerWindow receiver.
        const bool timedOut = line == "$EX=1";
        if (timedOut || line == "$BRN") {
            LogInfo(LogLink, timedOut ? "board left test mode by its time-out ($EX=1)"
                                      : "board restarted ($BRN)");
            AddDebugLine(QStringLiteral(">") + FromBoard(line));
            AddDebugLine(timedOut ? QStringLiteral("Плата отключилась по таймауту ...")
                                  : QStringLiteral("Плата перезапущена ..."));
            ResetBoardView();
            if (LinkThread) {
                LinkThread->RequestRehandshake();
            }
            return;
        }
        // Ordinary terminated lines show CR and LF as dots, not as escapes.
        AddDebugLine(QStringLiteral(">") + FromBoard(Printable(line, false)));
        return;
    }
    // An unterminated line that is empty, which includes one that began with a NUL, is shown as a
    // BREAK.
    if (line.empty()) {
        AddDebugLine(QStringLiteral("Сигнал BREAK ..."));
        return;
    }
    AddDebugLine(QStringLiteral(">") + FromBoard(Printable(line, true)));
}

} // namespace velt
