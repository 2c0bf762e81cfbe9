// The Setup tab: the board's stored parameters, and the header's clock and
// production-date buttons.
#include "ui/shell/form_brn_main.h"

#include "link/board_protocol.h"
#include "link/brn_thread.h"
#include "storage/int_of_text.h"
#include "ui/common/pictures.h"
#include "ui/common/settings_access.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/frame_param.h"
#include "ui/tabs/test_tab.h"
#include "ui/tabs/verdict_panel.h"

#include <QAction>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velt {

void TFormBrnMain::BuildSetupTab() {
    TabSheetSetup = new QWidget;
    TabSheetSetup->setObjectName("TabSheetSetup");
    PageControl1->addTab(TabSheetSetup, QStringLiteral(" Настройка "));

    auto* panelFrames = new QWidget(TabSheetSetup);
    panelFrames->setObjectName("PanelFrames");
    auto* rows = new QVBoxLayout(panelFrames);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* spacer = new QWidget(panelFrames);
    spacer->setObjectName("sPanel6");
    spacer->setFixedHeight(23);
    rows->addWidget(spacer);

    const auto row = [&](const char* name, const QString& caption, void (TFormBrnMain::*write)()) {
        auto* frame = new TFrameParam(name, caption, panelFrames);
        connect(frame->ButtonWrite, &QToolButton::clicked, this, write);
        rows->addWidget(frame);
        return frame;
    };
    FrameSN = row("FrameSN", QStringLiteral("Серийный номер адаптера"),
                  &TFormBrnMain::FrameSNButtonWriteClick);
    FrameCV = row("FrameCV", QStringLiteral("Объём, л"), &TFormBrnMain::FrameCVButtonWriteClick);
    FrameCS = row("FrameCS", QStringLiteral("Счётчик саботажа, ч"),
                  &TFormBrnMain::FrameCSButtonWriteClick);
    FrameCW = row("FrameCW", QStringLiteral("Счётчик наработки, ч"),
                  &TFormBrnMain::FrameCWButtonWriteClick);
    FrameSV =
        row("FrameSV", QStringLiteral("Адрес сервера"), &TFormBrnMain::FrameSVButtonWriteClick);
    FrameSP = row("FrameSP", QStringLiteral("Номер порта сервера"),
                  &TFormBrnMain::FrameSPButtonWriteClick);
    rows->addStretch(1);

    VerdictPanel = new TVerdictPanel(
        *this, [this] { return FrameSN->GetText(); }, TabSheetSetup);
    connect(VerdictPanel, &TVerdictPanel::GoodBoardRecorded, this, [this] {
        if (SetupBool("AutoDisconnect", true)) {
            ButtonOffClick();
        }
    });
    // Only shown: the operator writes the number to the board with the row's button.
    connect(VerdictPanel, &TVerdictPanel::SerialNumberIssued, this, [this](int32_t number) {
        SetParam(FrameSN, QString::number(number));
        FrameSN->ButtonWrite->show();
    });
    connect(mGetSerNum, &QAction::triggered, this, &TFormBrnMain::mGetSerNumClick);

    sPanel9 = new QFrame(TabSheetSetup);
    sPanel9->setObjectName("sPanel9");
    LabelOnlineMsg = new QLabel(QStringLiteral("Плата недоступна ..."), sPanel9);
    LabelOnlineMsg->setObjectName("LabelOnlineMsg");
    LabelOnlineMsg->setFont(TahomaFont(16));
    LabelOnline = new QLabel(QStringLiteral("00:00 "), sPanel9);
    LabelOnline->setObjectName("LabelOnline");
    LabelOnline->setFont(TahomaFont(27));
    LabelOnline->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* clock = new QHBoxLayout(sPanel9);
    clock->setContentsMargins(12, 4, 12, 4);
    clock->addWidget(LabelOnlineMsg);
    clock->addStretch(1);
    clock->addWidget(LabelOnline);

    auto* page = new QVBoxLayout(TabSheetSetup);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(panelFrames, 1);
    page->addWidget(VerdictPanel);
    page->addWidget(sPanel9);
}

void TFormBrnMain::SetParam(TFrameParam* row, const QString& text) {
    row->SetValue(text);
    row->ButtonWrite->hide();
}

// The button stays until the board's answer refreshes the row, so a board that does
// not confirm leaves it showing.
void TFormBrnMain::WriteRow(TFrameParam* row, const char* requestWord) {
    if (!CheckAccess()) {
        return;
    }
    QueueCommand(requestWord + ToBoard(TrimControls(row->GetText())));
}

void TFormBrnMain::FrameSNButtonWriteClick() {
    if (!CheckAccess()) {
        return;
    }
    QueueCommand("@SN=" + ToBoard(TrimControls(FrameSN->GetText())));
    QueueCommand("@PD=" + std::to_string(BoardTimeNow()));
    // The new board can be recorded at once.
    VerdictPanel->SelectVerdict(0);
}

void TFormBrnMain::FrameCVButtonWriteClick() {
    WriteRow(FrameCV, "@CV=");
}
void TFormBrnMain::FrameCSButtonWriteClick() {
    WriteRow(FrameCS, "@CS=");
}
void TFormBrnMain::FrameCWButtonWriteClick() {
    WriteRow(FrameCW, "@CW=");
}
void TFormBrnMain::FrameSVButtonWriteClick() {
    WriteRow(FrameSV, "@SV=");
}

void TFormBrnMain::FrameSPButtonWriteClick() {
    if (!CheckAccess()) {
        return;
    }
    QueueCommand("@SP=" + std::to_string(IntOfText(ToBoard(FrameSP->GetText()))));
}

void TFormBrnMain::mGetSerNumClick() {
    if (CheckAccess()) {
        VerdictPanel->GetNewSerialNumber();
    }
}

void TFormBrnMain::ButtonTimeClick() {
    QueueCommand("@TM=" + std::to_string(BoardTimeNow()));
}

void TFormBrnMain::ButtonPDClick() {
    QueueCommand("@PD=" + std::to_string(BoardTimeNow()));
}

void TFormBrnMain::TabSheetSetupShow() {
    if (TabSheetTest->ModemStage() != ModemCheckStage::Idle) {
        PageControl1->setCurrentWidget(TabSheetTest);
    }
    if (LinkThread && LinkThread->State == StateReady) {
        SendIndicator({0x00, 0x57, 0x67, 0x5F, 0xFF, 0x00, 0x00, 0x5F, 0x50});
    }
}

} // namespace velt
