#include "ui/tabs/verdict_panel.h"

#include "records/server_texts.h"
#include "records/verdict_taken.h"
#include "storage/int_of_text.h"
#include "ui/common/pictures.h"
#include "ui/common/radio_group.h"
#include "ui/common/server_request_strip.h"
#include "ui/common/settings_access.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"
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

const QString GoodBoardText = QStringLiteral("Плата исправна");

// Only a success status can mean that the server took the verdict; anything else, a
// redirect left unfollowed included, is not reported as recorded.
bool Recorded(bool ok, const SERVER_SER_NUM& reply) {
    return ok && reply.Code >= 200 && reply.Code < 300;
}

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
    connect(&Host.ServerRequests(), &ServerRequestRunner::BusyChanged, this,
            &TVerdictPanel::RadioGroupResultClick);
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
    ButtonToDB->setEnabled((item == 0 || item == 1) && !Host.ServerRequests().Busy());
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
    const QString comment = good ? GoodBoardText : TrimControls(ComboBoxError->currentText());
    // A faulty board is recorded only with its fault text.
    if (comment.isEmpty()) {
        return;
    }
    const std::string fio = SetupText("FIO", QString()).toStdString();
    const std::string serial = BoardSerial().toStdString();
    const std::string text = comment.toStdString();
    const int result = good ? 0 : 1;
    struct Outcome {
        SERVER_SER_NUM Reply;
        bool Sent = false;
        bool Taken = false;
    };
    auto outcome = std::make_shared<Outcome>();
    Requests->Start(
        ReadServerConfig(),
        [outcome, serial, result, fio, text](ProductionServer& server) {
            outcome->Sent = server.AddLog(outcome->Reply, DeviceType, serial, result, fio, text);
            outcome->Taken = Recorded(outcome->Sent, outcome->Reply) &&
                             VerdictTaken(server, outcome->Reply, serial, result, fio, text);
        },
        [this, outcome, good, comment](const ProductionServer& server, bool aborted) {
            VerdictDone(server, aborted, outcome->Taken,
                        Recorded(outcome->Sent, outcome->Reply)
                            ? std::string(VerdictNotConfirmedText)
                            : StatusText(outcome->Reply),
                        good, comment);
        });
}

void TVerdictPanel::VerdictDone(const ProductionServer& server, bool aborted, bool taken,
                                const std::string& error, bool good, const QString& comment) {
    if (!good) {
        // Remembered even when the recording failed: the operator will try it again.
        RememberFaultText(ComboBoxError, comment);
    }
    // An aborted verdict stays chosen, for the operator to send it again.
    if (aborted && !taken) {
        return;
    }
    ShowServerErrorBox(this, server);
    if (taken) {
        ShowInfo(this, QStringLiteral("Успешно записано в БД !"), QStringLiteral("Внимание"),
                 good ? 2000 : NoAutoClose);
        if (good) {
            emit GoodBoardRecorded();
        }
    } else {
        ShowError(this, QString::fromStdString(error), QStringLiteral("Ошибка"));
    }
    SelectVerdict(-1);
}

void TVerdictPanel::GetNewSerialNumber() {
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
    auto outcome = std::make_shared<Outcome>();
    Requests->Start(
        ReadServerConfig(),
        [outcome, fio, stendNum](ProductionServer& server) {
            outcome->Ok = server.Get(outcome->Reply, fio, stendNum);
        },
        [this, outcome](const ProductionServer& server, bool aborted) {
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
            emit SerialNumberIssued(number);
        });
}

} // namespace velt
