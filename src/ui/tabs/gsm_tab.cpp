// The GSM tab: starts and stops the worker's GSM modem check, lists its progress lines
// and judges the signal level it reports against the operator's norm.
#include "ui/shell/form_brn_main.h"

#include "link/brn_thread.h"
#include "storage/int_of_text.h"
#include "ui/common/pictures.h"
#include "ui/tabs/check_pictures.h"
#include "ui/tabs/indicator_patterns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velt {

void TFormBrnMain::BuildGsmTab() {
    TabSheetGsm = new QWidget;
    TabSheetGsm->setObjectName("TabSheetGsm");
    PageControl1->addTab(TabSheetGsm, QStringLiteral(" GSM "));

    auto* top = new QWidget(TabSheetGsm);
    top->setObjectName("sPanel2");
    top->setFixedHeight(53);
    ImageGLev = MakeCheckPictures(top, "ImageGLev", 38, 8);
    ButtonGsmStart = new QPushButton(QStringLiteral("Определить уровень сигнала"), top);
    ButtonGsmStart->setObjectName("ButtonGsmStart");
    ButtonGsmStart->setGeometry(76, 12, 255, 25);
    ButtonGsmStop = new QPushButton(QStringLiteral("Прервать"), top);
    ButtonGsmStop->setObjectName("ButtonGsmStop");
    ButtonGsmStop->setGeometry(349, 12, 255, 25);
    ButtonGsmStop->setEnabled(false);
    connect(ButtonGsmStart, &QPushButton::clicked, this, &TFormBrnMain::ButtonGsmStartClick);
    connect(ButtonGsmStop, &QPushButton::clicked, this, &TFormBrnMain::ButtonGsmStopClick);

    ListBoxGsm = new QListWidget(TabSheetGsm);
    ListBoxGsm->setObjectName("ListBoxGsm");
    ListBoxGsm->setUniformItemSizes(true);

    auto* bottom = new QWidget(TabSheetGsm);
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

    auto* page = new QVBoxLayout(TabSheetGsm);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(top);
    page->addWidget(ListBoxGsm, 1);
    page->addWidget(bottom);
}

namespace {

// Idle: "Определить уровень сигнала" enabled, "Прервать" disabled; measuring the reverse.
void SetMeasuring(TFormBrnMain& w, bool measuring) {
    w.ButtonGsmStart->setEnabled(!measuring);
    w.ButtonGsmStop->setEnabled(measuring);
}

int32_t EditValue(const QLineEdit* edit) {
    return IntOfText(edit->text().toStdString());
}

} // namespace

void TFormBrnMain::TabSheetGsmShow() {
    ListBoxGsm->clear();
    SetMeasuring(*this, false);
    SendIndicator(GsmTabSymbols);
}

void TFormBrnMain::ButtonGsmStartClick() {
    LabelGsmResult->clear();
    if (!LinkThread || !LinkThread->Ready) {
        return;
    }
    SetMeasuring(*this, true);
    ListBoxGsm->clear();
    LinkThread->AddGsmCheck();
}

// Only a check that is running can be stopped; one still waiting in the list runs later.
void TFormBrnMain::ButtonGsmStopClick() {
    if (!LinkThread || LinkThread->State != StateGsmCheck) {
        return;
    }
    LinkThread->GsmAbortRequest = true;
    SetMeasuring(*this, false);
    LabelGsmResult->clear();
}

void TFormBrnMain::ShowGsmLevel(bool ok, int level) {
    if (!ok) {
        AddGsmLine(QStringLiteral("Ошибка: Не удалось определить уровень сигнала ..."));
    } else if (level < 0) {
        AddGsmLine(QStringLiteral("Не удалось определить уровень сигнала ..."));
    } else {
        AddGsmLine(QStringLiteral("Уровень сигнала: %1").arg(level));
        const int32_t min = EditValue(EditGsmMin);
        const int32_t max = EditValue(EditGsmMax);
        if (min <= level && level <= max) {
            LabelGsmResult->setText(QStringLiteral("%1  OK").arg(level));
            ImageGLev.ShowGreen();
        } else {
            LabelGsmResult->setText(QStringLiteral("%1  ?").arg(level));
        }
    }
    SetMeasuring(*this, false);
}

} // namespace velt
