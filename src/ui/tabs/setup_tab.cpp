/*
 * The Setup tab is a column of TFrameParam rows for the board's stored parameters. Each row's
 * write button queues an "@XX=" request with AskerSetup, after CheckAccess. The board's answers
 * come back through ParamAnswer, which fills the matching row by key. The verdict panel below
 * reads the serial number row each time it needs it, and fills that row when a new number is
 * issued. The clock line at the bottom shows how long the board has been online, from ShowOnline.
 */
#include "ui/tabs/setup_tab.h"

#include "link/board_protocol.h"
#include "link/indicator_patterns.h"
#include "storage/int_of_text.h"
#include "ui/common/pictures.h"
#include "ui/common/steady_label.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/frame_param.h"
#include "ui/tabs/tab_host.h"
#include "ui/tabs/verdict_panel.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace velt {

TSetupTab::TSetupTab(TabHost& host, QWidget* parent) : QWidget(parent), Host(host) {
    setObjectName("TabSheetSetup");

    auto* panelFrames = new QWidget(this);
    panelFrames->setObjectName("PanelFrames");
    auto* rows = new QVBoxLayout(panelFrames);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* spacer = new QWidget(panelFrames);
    spacer->setObjectName("sPanel6");
    // A fixed 23-pixel gap above the first row.
    spacer->setFixedHeight(23);
    rows->addWidget(spacer);

    // Rows are added in call order, so they stack from the top; `write` takes either a
    // member-function pointer or a lambda.
    const auto row = [&](const char* name, const QString& caption, auto write) {
        auto* frame = new TFrameParam(name, caption, panelFrames);
        connect(frame, &TFrameParam::WriteClicked, this, write);
        rows->addWidget(frame);
        return frame;
    };
    FrameSN = row("FrameSN", QStringLiteral("Серийный номер адаптера"),
                  &TSetupTab::FrameSNButtonWriteClick);
    // CV, CS, CW and SV write their text as it is through WriteRow; SN and SP have their own
    // handlers.
    FrameCV = row("FrameCV", QStringLiteral("Объём, л"), [this] { WriteRow(FrameCV, "@CV="); });
    FrameCS = row("FrameCS", QStringLiteral("Счётчик саботажа, ч"),
                  [this] { WriteRow(FrameCS, "@CS="); });
    FrameCW = row("FrameCW", QStringLiteral("Счётчик наработки, ч"),
                  [this] { WriteRow(FrameCW, "@CW="); });
    FrameSV =
        row("FrameSV", QStringLiteral("Адрес сервера"), [this] { WriteRow(FrameSV, "@SV="); });
    FrameSP =
        row("FrameSP", QStringLiteral("Номер порта сервера"), &TSetupTab::FrameSPButtonWriteClick);
    rows->addStretch(1);
    // The operator cannot type a serial number; it arrives from the board's answer or from
    // SerialNumberIssued.
    FrameSN->SetEditable(false);

    VerdictPanel = new TVerdictPanel(
        Host, [this] { return FrameSN->GetText(); }, this);
    connect(VerdictPanel, &TVerdictPanel::GoodBoardRecorded, this, &TSetupTab::GoodBoardRecorded);
    // Only shown: the operator writes the number to the board with the row's button.
    connect(VerdictPanel, &TVerdictPanel::SerialNumberIssued, this, [this](int32_t number) {
        FrameSN->SetValue(QString::number(number));
        FrameSN->OfferWrite();
    });

    auto* sPanel9 = new QFrame(this);
    sPanel9->setObjectName("sPanel9");
    LabelOnlineMsg = new QLabel(QStringLiteral("Плата недоступна ..."), sPanel9);
    LabelOnlineMsg->setObjectName("LabelOnlineMsg");
    LabelOnlineMsg->setFont(TahomaFont(16));
    LabelOnline = new QLabel(QStringLiteral("00:00 "), sPanel9);
    LabelOnline->setObjectName("LabelOnline");
    LabelOnline->setFont(TahomaFont(27));
    LabelOnline->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FitOnlineClock();
    auto* clock = new QHBoxLayout(sPanel9);
    clock->setContentsMargins(12, 4, 12, 4);
    clock->addWidget(LabelOnlineMsg);
    clock->addStretch(1);
    clock->addWidget(LabelOnline);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(panelFrames, 1);
    page->addWidget(VerdictPanel);
    page->addWidget(sPanel9);
}

bool TSetupTab::ParamAnswer(const std::string& key, const std::string& value) {
    // The port is shown as the number the board holds.
    if (key == "SP=") {
        // Passed through IntOfText and shown again as a decimal number, while the other rows show
        // the board's text through FromBoard.
        FrameSP->SetValue(QString::number(IntOfText(value)));
        return true;
    }
    // The keys have no "@": these are answer keys, not request words.
    const std::pair<const char*, TFrameParam*> rows[] = {
        {"SN=", FrameSN}, {"CV=", FrameCV}, {"CS=", FrameCS}, {"CW=", FrameCW}, {"SV=", FrameSV}};
    for (const auto& [rowKey, row] : rows) {
        if (key == rowKey) {
            row->SetValue(FromBoard(value));
            return true;
        }
    }
    // False lets the caller pass the key on to another handler.
    return false;
}

void TSetupTab::Reset() {
    for (TFrameParam* row : {FrameSN, FrameCV, FrameCS, FrameCW, FrameSV, FrameSP}) {
        row->SetValue(QString());
    }
}

void TSetupTab::ShowOnline(bool online, uint32_t elapsedMs) {
    FitOnlineClock();
    if (online) {
        LabelOnline->setText(
            QString::asprintf("%02u:%02u  ", elapsedMs / 60000u, (elapsedMs / 1000u) % 60u));
        LabelOnlineMsg->setText(QStringLiteral("Плата на связи"));
    } else {
        LabelOnline->setText(QStringLiteral("--:--  "));
        LabelOnlineMsg->setText(QStringLiteral("Плата недоступна ..."));
    }
}

// Any time the clock counts fits; the font may come from a skin, so it is fitted each time.
void TSetupTab::FitOnlineClock() {
    // The sample leaves room for three-digit minutes.
    HoldLabelSize(LabelOnline, QStringLiteral("000:00  "));
}

void TSetupTab::Shown() {
    // When the board is not idle the pattern is not sent.
    if (Host.BoardIdle()) {
        Host.QueueCommand(IdRequest(SetupTabSymbols), AskerSetup);
    }
}

QString TSetupTab::SerialNumber() const {
    return FrameSN->GetText();
}

void TSetupTab::AddHistoryLine(QWidget* line) {
    // In line with the panels below it, not against the window's edge.
    line->setContentsMargins(VerdictPanel->layout()->contentsMargins());
    // The cast holds because the constructor gave this widget a QVBoxLayout.
    auto* page = static_cast<QBoxLayout*>(layout());
    // Placed just above the verdict panel, so each new line goes below the lines added before it.
    page->insertWidget(page->indexOf(VerdictPanel), line);
}

void TSetupTab::LoadFaultTexts() {
    VerdictPanel->LoadFaultTexts();
}

void TSetupTab::GetNewSerialNumber() {
    if (Host.CheckAccess()) {
        VerdictPanel->GetNewSerialNumber();
    }
}

// The button stays until the board's answer refreshes the row, so a board that does
// not confirm leaves it showing.
void TSetupTab::WriteRow(TFrameParam* row, const char* requestWord) {
    if (!Host.CheckAccess()) {
        return;
    }
    // Control characters are trimmed before the text is turned into board bytes; for example,
    // "@CV=" followed by the volume text.
    Host.QueueCommand(requestWord + ToBoard(TrimControls(row->GetText())), AskerSetup);
}

void TSetupTab::FrameSNButtonWriteClick() {
    if (!Host.CheckAccess()) {
        return;
    }
    Host.QueueCommand("@SN=" + ToBoard(TrimControls(FrameSN->GetText())), AskerSetup);
    // Queued right after the serial number, so the board gets both in this order.
    Host.QueueCommand("@PD=" + std::to_string(BoardTimeNow()), AskerSetup);
    // The new board can be recorded at once.
    VerdictPanel->SelectVerdict(0);
}

void TSetupTab::FrameSPButtonWriteClick() {
    if (!Host.CheckAccess()) {
        return;
    }
    // The port is sent as the decimal digits of IntOfText's value, not as the typed text.
    Host.QueueCommand("@SP=" + std::to_string(IntOfText(ToBoard(FrameSP->GetText()))), AskerSetup);
}

} // namespace velt
