/*
 * Records the bench's good-or-faulty verdict on a board and asks the production server for a new
 * serial number. The radio group picks the verdict and shows either the fixed good text or the
 * editable fault list. It keeps "Записать" enabled only while no board read-back and no server
 * request is running. A recording first re-reads the board through Host.BoardAnswers. RecordEntry
 * then runs RecordVerdict off the UI thread through the request strip and, on completion, updates
 * the journal and calls the caller's done, which for the button is VerdictDone.
 */
#include "ui/tabs/verdict_panel.h"

#include "journal/verdict_recorder.h"
#include "platform/clock.h"
#include "records/server_texts.h"
#include "storage/int_of_text.h"
#include "ui/common/journal_hub.h"
#include "ui/common/pictures.h"
#include "ui/common/radio_group.h"
#include "ui/common/server_request_strip.h"
#include "ui/common/settings_access.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"
#include "ui/tabs/board_answers.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/fault_texts.h"
#include "ui/tabs/tab_host.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace velt {

namespace {

// The same text is the radio item's caption, the label's text and the comment recorded for a good
// board.
const QString GoodBoardText = QStringLiteral("Плата исправна");

} // namespace

TVerdictPanel::TVerdictPanel(TabHost& host, std::function<QString()> boardSerial, QWidget* parent)
    : QFrame(parent), Host(host), BoardSerial(std::move(boardSerial)) {
    setObjectName("sPanel7");
    auto* title = new QLabel(QStringLiteral("Запись в базу данных"), this);
    title->setFont(TahomaFont(16));
    RadioGroupResult = new TRadioGroup("RadioGroupResult", QStringLiteral("Результат"),
                                       {GoodBoardText, QStringLiteral("Плата неисправна")}, this);

    auto* textBox = new QGroupBox(QStringLiteral("Текст записи"), this);
    textBox->setObjectName("GroupBoxText");
    LabelNoError = new QLabel(GoodBoardText, textBox);
    LabelNoError->setObjectName("LabelNoError");
    ComboBoxError = new QComboBox(textBox);
    ComboBoxError->setObjectName("ComboBoxError");
    ComboBoxError->setEditable(true);
    // With NoInsert, a typed fault text is not added to the list by the combo itself; VerdictDone
    // remembers it after recording.
    ComboBoxError->setInsertPolicy(QComboBox::NoInsert);
    // Both in one cell: only one of them is shown at a time.
    auto* textLayout = new QGridLayout(textBox);
    textLayout->addWidget(LabelNoError, 0, 0);
    textLayout->addWidget(ComboBoxError, 0, 0);

    ButtonToDB = new QPushButton(QStringLiteral("Записать"), this);
    ButtonToDB->setObjectName("ButtonToDB");
    Requests = new TServerRequestStrip("PanelToDBRequest", "ButtonToDBBreak",
                                       &Host.ServerRequests(), this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->addWidget(title);
    row->addWidget(RadioGroupResult);
    row->addWidget(textBox, 1);
    row->addWidget(ButtonToDB);
    row->addWidget(Requests);

    connect(RadioGroupResult, &TRadioGroup::Click, this, &TVerdictPanel::RadioGroupResultClick);
    connect(ButtonToDB, &QPushButton::clicked, this, &TVerdictPanel::ButtonToDBClick);
    // When a server request starts or ends, the button's enabled state is recomputed.
    connect(&Host.ServerRequests(), &ServerRequestRunner::BusyChanged, this,
            &TVerdictPanel::RadioGroupResultClick);
    // Starting with no verdict hides both text widgets and disables the button, so the operator
    // must choose.
    SelectVerdict(-1);
}

void TVerdictPanel::LoadFaultTexts() {
    velt::LoadFaultTexts(ComboBoxError);
}

void TVerdictPanel::SelectVerdict(int item) {
    RadioGroupResult->SetItemIndex(item);
    RadioGroupResultClick();
}

void TVerdictPanel::RadioGroupResultClick() {
    const int item = RadioGroupResult->ItemIndex();
    LabelNoError->setVisible(item == 0);
    ComboBoxError->setVisible(item == 1);
    // The button is enabled only for one of the two verdicts, and only while neither a read-back
    // nor a server request runs.
    ButtonToDB->setEnabled((item == 0 || item == 1) && !ReadingBack &&
                           !Host.ServerRequests().Busy());
}

void TVerdictPanel::ButtonToDBClick() {
    if (!Host.CheckAccess()) {
        return;
    }
    const int item = RadioGroupResult->ItemIndex();
    if (item != 0 && item != 1) {
        return;
    }
    const bool good = item == 0;
    // For a faulty board, the typed or chosen text is trimmed of control characters; if nothing
    // remains, nothing is recorded.
    const QString comment = good ? GoodBoardText : TrimControls(ComboBoxError->currentText());
    // A faulty board is recorded only with its fault text.
    if (comment.isEmpty()) {
        return;
    }
    emit ManualRecord();
    Record(good, comment, [this, good, comment](const RecordMessage& message) {
        VerdictDone(message, good, comment);
    });
}

bool TVerdictPanel::Record(bool good, const QString& comment,
                           std::function<void(const RecordMessage&)> done,
                           std::function<void()> refused) {
    // While busy, the method refuses at once, and neither callback is ever called.
    if (ReadingBack || Host.ServerRequests().Busy()) {
        return false;
    }
    VerdictEntry entry;
    entry.At = LocalNow();
    // The stand number defaults to 1 when the setting is absent. Result 0 or 1 matches the radio
    // group's item indices.
    entry.Stand = SetupInt("StendNum", 1);
    entry.Fio = SetupText("FIO", QString()).toStdString();
    entry.Serial = BoardSerial().toStdString();
    entry.Result = good ? 0 : 1;
    entry.Text = (good ? GoodBoardText : comment).toStdString();
    // The board is asked again first, so that the journal holds it as it leaves; without
    // a board the answer comes at once.
    ReadingBack = true;
    // The button is disabled for the duration of the read-back.
    RadioGroupResultClick();
    // When the board's configuration arrives, the flag is cleared and the entry is recorded.
    // `refused` runs only if the server request could not start by then.
    if (!Host.BoardAnswers().Read([this, entry, done, refused](const BoardConfig& config) mutable {
            ReadingBack = false;
            entry.Config = config;
            if (!RecordEntry(entry, done) && refused) {
                refused();
            }
        })) {
        // If the read itself is refused, the flag and the button are restored and false is
        // returned without any callback.
        ReadingBack = false;
        RadioGroupResultClick();
        return false;
    }
    return true;
}

QStringList TVerdictPanel::FaultTexts() const {
    QStringList texts;
    for (int i = 0; i < ComboBoxError->count(); ++i) {
        texts << ComboBoxError->itemText(i);
    }
    return texts;
}

void TVerdictPanel::RememberFault(const QString& text) {
    RememberFaultText(ComboBoxError, text);
}

bool TVerdictPanel::RecordEntry(const VerdictEntry& entry,
                                std::function<void(const RecordMessage&)> done) {
    TJournalHub& journal = Host.JournalHub();
    // The server settings are refreshed before each recording, and ReadServerConfig then supplies
    // the connection for this request.
    journal.RefreshServerConfig();
    // The message is shared between the worker, which fills it, and the completion, which reads it
    // after the worker is done.
    auto message = std::make_shared<RecordMessage>();
    const bool started = Requests->Start(
        ReadServerConfig(),
        [&journal, entry, message](ProductionServer& direct) {
            *message = RecordVerdict(journal.Store(), journal.Sender(), direct, entry);
        },
        [&journal, message, done](const ProductionServer&, bool) {
            // The completion updates the journal's off state and notifies listeners before handing
            // the message to `done`.
            journal.SetOff(message->JournalOff, QString::fromStdString(message->JournalReason));
            journal.NotifyChanged();
            done(*message);
        },
        [&journal] { journal.Sender().Interrupt(); });
    // If the strip refuses, the button state is refreshed, because the read-back callback cleared
    // ReadingBack without doing so.
    if (!started) {
        RadioGroupResultClick();
    }
    return started;
}

void TVerdictPanel::VerdictDone(const RecordMessage& message, bool good, const QString& comment) {
    if (!good) {
        // Remembered even when the recording failed: the operator will try it again.
        RememberFaultText(ComboBoxError, comment);
    }
    ShowServerErrorBox(this, message.ErrorBox);
    const QString text = QString::fromStdString(message.Text);
    const QString caption = QString::fromStdString(message.Caption);
    if (message.IsError) {
        ShowError(this, text, caption);
    } else {
        ShowInfo(this, text, caption,
                 message.DisplayMs == NoTimeLimit ? NoAutoClose
                                                  : static_cast<uint32_t>(message.DisplayMs));
    }
    // The selection is cleared after every outcome, so the next board needs a fresh verdict.
    SelectVerdict(-1);
    // A verdict journaled for sending is as safe as one the server took.
    if (message.Safe && good) {
        emit GoodBoardRecorded();
    }
}

void TVerdictPanel::GetNewSerialNumber() {
    // A running request makes this method return at once, before the confirmation is asked.
    if (Host.ServerRequests().Busy()) {
        return;
    }
    if (!AskYesNo(this, QStringLiteral("Действительно получить новый серийный номер адаптера ?"),
                  QStringLiteral("Внимание"))) {
        return;
    }
    const std::string fio = SetupText("FIO", QString()).toStdString();
    const int stendNum = SetupInt("StendNum", 1);
    struct Outcome {
        SERVER_SER_NUM Reply;
        bool Ok = false;
    };
    // The outcome is shared between the worker, which fills the reply, and the completion, which
    // reads it on the UI thread.
    auto outcome = std::make_shared<Outcome>();
    Requests->Start(
        ReadServerConfig(),
        [outcome, fio, stendNum](ProductionServer& server) {
            outcome->Ok = server.Get(outcome->Reply, fio, stendNum);
        },
        [this, outcome](const ProductionServer& server, bool aborted) {
            // A request that was aborted and has no result ends silently.
            if (!outcome->Ok && aborted) {
                return;
            }
            ShowServerErrorBox(this, server);
            if (!outcome->Ok) {
                ShowError(this, QString::fromStdString(StatusText(outcome->Reply)),
                          QStringLiteral("Ошибка"));
                return;
            }
            // A success without a number (an empty body, say) must not put 0 on the board.
            const int32_t number = IntOfText(outcome->Reply.Text);
            if (number <= 0) {
                ShowError(this, QStringLiteral("Сервер не выдал серийный номер"),
                          QStringLiteral("Ошибка"));
                return;
            }
            // The signal is emitted only for a positive number.
            emit SerialNumberIssued(number);
        });
}

} // namespace velt
