/*
 * Builds the header above the tabs and keeps it in step with the board's answers: an LED picture,
 * four value labels in a two-row grid, and three buttons that only emit signals for the window to
 * act on. Answer routes each answer by its key to a label. The clock is formatted from the board
 * time, with the clock offset as its tooltip, and the production date is shown or replaced by a
 * not-set text. Clear empties the labels and hides every button until new answers show them again.
 */
#include "ui/shell/header_bar.h"

#include "link/board_protocol.h"
#include "storage/int_of_text.h"
#include "ui/common/pictures.h"
#include "ui/tabs/board_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace velt {

namespace {

QToolButton* SpeedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    // A fixed 21 px lets two rows of buttons and labels fit in the header's 48 px.
    button->setFixedHeight(21);
    return button;
}

QLabel* ValueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("---"), parent);
    label->setObjectName(name);
    label->setFont(TahomaFont(13, true));
    // A narrow window may cut a long value rather than push the debug panel aside.
    label->setMinimumWidth(40);
    return label;
}

// "Ошибка: <h> ч <m> м <s> c": hours keep their sign, minutes and seconds do not.
QString ClockOffsetHint(int32_t offset) {
    // Division truncates toward zero, so the sign stays with hours: -3725 gives hours -1 and rest
    // -125, flipped to 125, shown as -1 h 2 m 5 s; -125 gives 0 h 2 m 5 s.
    const int32_t hours = offset / 3600;
    int32_t rest = offset % 3600;
    if (rest < 0) {
        rest = -rest;
    }
    return QStringLiteral("Ошибка: %1 ч %2 м %3 c").arg(hours).arg(rest / 60).arg(rest % 60);
}

} // namespace

THeaderBar::THeaderBar(QWidget* parent) : QFrame(parent) {
    setObjectName("sPanel1");
    setFixedHeight(48);

    ImageLed = new QLabel(this);
    ImageLed->setObjectName("ImageLed");
    ImageLed->setFixedSize(32, 32);
    ImageLed->setPixmap(SvgPixmap("led_gray", 32));

    LabelVE = ValueLabel("LabelVE", this);
    LabelPO = ValueLabel("LabelPO", this);
    LabelTM = ValueLabel("LabelTM", this);
    LabelPD = ValueLabel("LabelPD", this);
    ButtonTime = SpeedButton("ButtonTime", QStringLiteral("Установить"), this);
    ButtonPD = SpeedButton("ButtonPD", QStringLiteral("Установить"), this);
    // Hidden from the start; ShowProduced shows it only when the board has no production date.
    ButtonPD->hide();
    ButtonOff = SpeedButton("ButtonOff", QStringLiteral("Отключиться"), this);

    // Two rows of label pairs keep the header within its 48 pixels and the window's width.
    auto* pairs = new QGridLayout;
    pairs->setContentsMargins(0, 0, 0, 0);
    pairs->setHorizontalSpacing(6);
    pairs->setVerticalSpacing(2);
    const auto pair = [&](int row, int column, const QString& caption, QLabel* value) {
        pairs->addWidget(new QLabel(caption, this), row, column, Qt::AlignRight);
        pairs->addWidget(value, row, column + 1);
    };
    pair(0, 0, QStringLiteral("Плата:"), LabelVE);
    pair(1, 0, QStringLiteral("ПО:"), LabelPO);
    pair(0, 2, QStringLiteral("Время:"), LabelTM);
    pair(1, 2, QStringLiteral("Дата произ.:"), LabelPD);
    pairs->addWidget(ButtonTime, 0, 4);
    pairs->addWidget(ButtonPD, 1, 4);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->addWidget(ImageLed);
    row->addSpacing(8);
    row->addLayout(pairs);
    row->addStretch(1);
    row->addWidget(ButtonOff);

    connect(ButtonTime, &QToolButton::clicked, this, &THeaderBar::SetClockClicked);
    connect(ButtonPD, &QToolButton::clicked, this, &THeaderBar::SetProducedClicked);
    connect(ButtonOff, &QToolButton::clicked, this, &THeaderBar::ReleaseClicked);
}

void THeaderBar::ShowLed(int32_t ledState) {
    static const char* const pictures[] = {"led_gray", "led_green", "led_red"};
    // States outside 0..2 leave the picture and the ImageIndex property as they were.
    if (ledState >= 0 && ledState <= 2) {
        ImageLed->setPixmap(SvgPixmap(pictures[ledState], 32));
        ImageLed->setProperty("ImageIndex", ledState);
    }
}

void THeaderBar::Answer(const BoardAnswer& answer) {
    if (answer.Key == "VE=") {
        LabelVE->setText(FromBoard(answer.Value));
    } else if (answer.Key == "PO=") {
        LabelPO->setText(FromBoard(answer.Value));
    } else if (answer.Key == "TM=") {
        ShowClock(answer);
    } else if (answer.Key == "PD=") {
        ShowProduced(answer.Value);
    }
}

void THeaderBar::ShowClock(const BoardAnswer& answer) {
    // A clock answer is what brings back the set-clock button after Clear hid it.
    ButtonTime->show();
    const LocalDateTime t = BoardTimeToDate(answer.BoardTime);
    LabelTM->setText(QString::asprintf("%02d.%02d.%04d  %02d:%02d:%02d", t.Day, t.Month, t.Year,
                                       t.Hour, t.Minute, t.Second));
    LabelTM->setToolTip(ClockOffsetHint(answer.ClockOffset));
}

void THeaderBar::ShowProduced(const std::string& value) {
    int32_t produced = IntOfText(value);
    // A result of -1 is folded into 0, so both mean no date: the label says not set and the set
    // button appears.
    if (produced == -1) {
        produced = 0;
    }
    if (produced != 0) {
        const LocalDateTime t = BoardTimeToDate(static_cast<uint32_t>(produced));
        // The day is not zero-padded here, unlike the clock's %02d, and seconds are left out.
        LabelPD->setText(
            QString::asprintf("%d.%02d.%04d  %02d:%02d", t.Day, t.Month, t.Year, t.Hour, t.Minute));
        ButtonPD->hide();
    } else {
        LabelPD->setText(QStringLiteral("Не задана"));
        ButtonPD->show();
    }
}

void THeaderBar::BoardAnswered() {
    // Only the release button appears here; the clock and date buttons wait for their own answers.
    ButtonOff->show();
}

void THeaderBar::Clear() {
    LabelVE->clear();
    LabelPO->clear();
    LabelTM->clear();
    LabelPD->clear();
    ButtonOff->hide();
    ButtonTime->hide();
    ButtonPD->hide();
}

} // namespace velt
