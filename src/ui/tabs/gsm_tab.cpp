/*
 * The GSM tab: a check picture with start and stop buttons above a list of messages, and below it
 * the result label and the edits for the norm's lower and upper limit. Start asks the host to run
 * the modem check if the board is ready. ShowLevel adds a line for the outcome, judges the level
 * against the norm with GsmLevelPasses and ends the measuring state. SetMeasuring keeps exactly
 * one of the two buttons enabled. Only ShowLevel turns the picture green, and only Reset turns it
 * red again.
 */
#include "ui/tabs/gsm_tab.h"

#include "link/board_checks.h"
#include "link/indicator_patterns.h"
#include "storage/int_of_text.h"
#include "ui/common/pictures.h"
#include "ui/common/settings_access.h"
#include "ui/tabs/tab_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velt {

namespace {

// The edit's text is turned into a number by IntOfText; the norm limits are read again at every
// judgement, so edits take effect on the next result.
int32_t EditValue(const QLineEdit* edit) {
    return IntOfText(edit->text().toStdString());
}

} // namespace

TGsmTab::TGsmTab(TabHost& host, QWidget* parent) : QWidget(parent), Host(host) {
    setObjectName("TabSheetGsm");

    auto* top = new QWidget(this);
    top->setObjectName("sPanel2");
    top->setFixedHeight(53);
    // The 32 x 32 pictures at y = 8 fit inside the 53-pixel panel.
    ImageGLev = MakeCheckPictures(top, "ImageGLev", 38, 8);
    ButtonGsmStart = new QPushButton(QStringLiteral("Определить уровень сигнала"), top);
    ButtonGsmStart->setObjectName("ButtonGsmStart");
    ButtonGsmStart->setGeometry(76, 12, 255, 25);
    ButtonGsmStop = new QPushButton(QStringLiteral("Прервать"), top);
    ButtonGsmStop->setObjectName("ButtonGsmStop");
    ButtonGsmStop->setGeometry(349, 12, 255, 25);
    // Stop stays disabled until a measurement starts.
    ButtonGsmStop->setEnabled(false);
    connect(ButtonGsmStart, &QPushButton::clicked, this, &TGsmTab::ButtonGsmStartClick);
    connect(ButtonGsmStop, &QPushButton::clicked, this, &TGsmTab::ButtonGsmStopClick);

    ListBoxGsm = new QListWidget(this);
    ListBoxGsm->setObjectName("ListBoxGsm");
    ListBoxGsm->setUniformItemSizes(true);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("sPanel3");
    bottom->setFixedHeight(45);
    auto* result = new QLabel(QStringLiteral("Результат:"), bottom);
    result->setFont(TahomaFont(19));
    LabelGsmResult = new QLabel(QStringLiteral("---"), bottom);
    LabelGsmResult->setObjectName("LabelGsmResult");
    LabelGsmResult->setFont(TahomaFont(19));
    EditGsmMin = new QLineEdit(bottom);
    EditGsmMin->setObjectName("EditGsmMin");
    EditGsmMin->setFixedWidth(32);
    EditGsmMax = new QLineEdit(bottom);
    EditGsmMax->setObjectName("EditGsmMax");
    EditGsmMax->setFixedWidth(32);
    auto* norm = new QHBoxLayout(bottom);
    norm->addWidget(result);
    norm->addWidget(LabelGsmResult);
    norm->addStretch(1);
    norm->addWidget(new QLabel(QStringLiteral("Норма:"), bottom));
    norm->addWidget(EditGsmMin);
    norm->addWidget(new QLabel(QStringLiteral("..."), bottom));
    norm->addWidget(EditGsmMax);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(top);
    page->addWidget(ListBoxGsm, 1);
    page->addWidget(bottom);
}

void TGsmTab::LoadSettings() {
    // The norm defaults to 1 ... 32 when no settings are stored.
    EditGsmMin->setText(QString::number(SetupInt("GsmMin", 1)));
    EditGsmMax->setText(QString::number(SetupInt("GsmMax", 32)));
}

void TGsmTab::SetMeasuring(bool measuring) {
    ButtonGsmStart->setEnabled(!measuring);
    ButtonGsmStop->setEnabled(measuring);
}

void TGsmTab::Shown() {
    ListBoxGsm->clear();
    // Opening the tab clears the old messages and returns the buttons to idle before the host is
    // asked for the tab's symbols.
    SetMeasuring(false);
    Host.QueueCommand(IdRequest(GsmTabSymbols), AskerGsm);
}

void TGsmTab::ButtonGsmStartClick() {
    LabelGsmResult->clear();
    // The result label is cleared even when the board is not ready and nothing starts.
    if (!Host.BoardReady()) {
        return;
    }
    SetMeasuring(true);
    ListBoxGsm->clear();
    Host.StartModemCheck();
}

// Only a check that is running can be stopped; one still waiting in the list runs later.
void TGsmTab::ButtonGsmStopClick() {
    // When the host reports that no check was stopped, the buttons and the label stay as they are.
    if (!Host.StopModemCheck()) {
        return;
    }
    SetMeasuring(false);
    LabelGsmResult->clear();
}

void TGsmTab::AddLine(const QString& text) {
    ListBoxGsm->addItem(text);
    // Selecting the new last row scrolls the list to the newest message.
    ListBoxGsm->setCurrentRow(ListBoxGsm->count() - 1);
}

void TGsmTab::ShowLevel(bool ok, int level) {
    // Three cases: the call failed, the level is negative and so could not be determined, or a
    // level was read and is judged. In the first two cases the label keeps whatever it held, empty
    // after a start.
    if (!ok) {
        AddLine(QStringLiteral("Ошибка: Не удалось определить уровень сигнала ..."));
    } else if (level < 0) {
        AddLine(QStringLiteral("Не удалось определить уровень сигнала ..."));
    } else {
        AddLine(QStringLiteral("Уровень сигнала: %1").arg(level));
        const int32_t min = EditValue(EditGsmMin);
        const int32_t max = EditValue(EditGsmMax);
        if (GsmLevelPasses(ok, level, min, max)) {
            LabelGsmResult->setText(QStringLiteral("%1  OK").arg(level));
            ImageGLev.ShowGreen();
        } else {
            // A level outside the norm shows, for example, "7  ?" and leaves the picture as it
            // was; it does not switch the picture back to red.
            LabelGsmResult->setText(QStringLiteral("%1  ?").arg(level));
        }
    }
    // Every outcome ends the measuring state, so Start is enabled again.
    SetMeasuring(false);
}

void TGsmTab::Reset() {
    // Red is the starting verdict again; only a passing level shows green.
    ImageGLev.ShowRed();
}

} // namespace velt
