// The Indicator tab: the LCD picture that the operator switches segment by segment, the
// fixed and running test patterns, and the "@ID=" request that puts a pattern on the
// board's LCD.
#include "ui/shell/form_brn_main.h"

#include "platform/clock.h"
#include "ui/common/pictures.h"
#include "ui/tabs/check_pictures.h"
#include "ui/tabs/frame_ind.h"
#include "ui/tabs/indicator_patterns.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace velt {

namespace {

QLabel* Caption(const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setFont(TahomaFont(13, true));
    label->move(x, y);
    return label;
}

} // namespace

void TFormBrnMain::BuildIndicatorTab() {
    TabSheetInd = new QWidget;
    TabSheetInd->setObjectName("TabSheetInd");
    PageControl1->addTab(TabSheetInd, QStringLiteral(" Индикатор "));
    auto* hint =
        new QLabel(QStringLiteral("Нажмите на любой сегмент индикатора для ручного управления..."),
                   TabSheetInd);
    hint->setFont(TahomaFont(16));
    hint->move(16, 16);

    FrameInd1 = new TFrameInd(TabSheetInd);
    FrameInd1->setObjectName("FrameInd1");
    FrameInd1->move(16, 48);
    FrameInd1->SetPattern(AllSegmentsPattern());
    FrameInd1->OnPatternChanged = [this](TFrameSymbol*, uint8_t) {
        SendIndicator(SymbolsOf(FrameInd1->Pattern()));
    };

    const auto button = [this](const char* name, const QString& text, int x, int y,
                               void (TFormBrnMain::*click)()) {
        auto* b = new QPushButton(text, TabSheetInd);
        b->setObjectName(name);
        b->setGeometry(x, y, 188, 25);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    Caption(QStringLiteral("Основные проверки :"), TabSheetInd, 16, 200);
    ImageAllSeg = MakeCheckPictures(TabSheetInd, "ImageAllSeg", 16, 226);
    ImageSegNone = MakeCheckPictures(TabSheetInd, "ImageSegNone", 16, 264);
    ButtonAllSeg = button("ButtonAllSeg", QStringLiteral("Все сегменты"), 56, 230,
                          &TFormBrnMain::ButtonAllSegClick);
    ButtonSegNone = button("ButtonSegNone", QStringLiteral("Сегменты погашены"), 56, 268,
                           &TFormBrnMain::ButtonSegNoneClick);

    Caption(QStringLiteral("Дополнительные проверки:"), TabSheetInd, 300, 200);
    ButtonVertSeg = button("ButtonVertSeg", QStringLiteral("Вертикальные сегменты"), 300, 230,
                           &TFormBrnMain::ButtonVertSegClick);
    ButtonHorSeg = button("ButtonHorSeg", QStringLiteral("Горизонтальные сегменты"), 300, 268,
                          &TFormBrnMain::ButtonHorSegClick);
    ButtonRuSeg = button("ButtonRuSeg", QStringLiteral("Бегущие сегменты"), 300, 306,
                         &TFormBrnMain::ButtonRuSegClick);
    ButtonRunSym = button("ButtonRunSym", QStringLiteral("Бегущие символы"), 300, 344,
                          &TFormBrnMain::ButtonRunSymClick);
}

void TFormBrnMain::SendIndicator(const std::array<uint8_t, 9>& symbols) {
    QueueCommand(IdRequest(symbols));
}

namespace {

// A fixed pattern: shown, sent, and any running pattern stopped.
void ShowFixedPattern(TFormBrnMain& w, const IndicatorPattern& pattern) {
    w.FrameInd1->SetPattern(pattern);
    w.SendIndicator(SymbolsOf(pattern));
    w.IndRunStep = 0;
}

} // namespace

void TFormBrnMain::ButtonAllSegClick() {
    ShowFixedPattern(*this, AllSegmentsPattern());
    ImageAllSeg.ShowGreen();
}

void TFormBrnMain::ButtonSegNoneClick() {
    ShowFixedPattern(*this, NoSegmentsPattern());
    ImageSegNone.ShowGreen();
}

void TFormBrnMain::ButtonVertSegClick() {
    ShowFixedPattern(*this, VerticalPattern());
}

void TFormBrnMain::ButtonHorSegClick() {
    ShowFixedPattern(*this, HorizontalPattern());
}

void TFormBrnMain::ButtonRuSegClick() {
    IndRunStep = RunSegmentsFirst;
    StepIndicatorRun();
}

void TFormBrnMain::ButtonRunSymClick() {
    IndRunStep = RunSymbolsFirst;
    StepIndicatorRun();
}

void TFormBrnMain::TabSheetIndShow() {
    ButtonAllSegClick();
}

void TFormBrnMain::StepIndicatorRun() {
    IndicatorPattern pattern = FrameInd1->Pattern();
    const RunStepResult result = RunIndicatorStep(IndRunStep, pattern);
    if (result == RunStepResult::Idle) {
        return;
    }
    if (result == RunStepResult::Pattern) {
        FrameInd1->SetPattern(pattern);
        SendIndicator(SymbolsOf(pattern));
    }
    IndRunTick = TickCount();
}

} // namespace velt
