/*
 * Keeps a TFrameInd picture and the board's LCD in step: a segment click, a fixed-pattern button
 * and each step of a running pattern all end in Send, which queues the pattern's symbols with
 * AskerIndicator. A fixed pattern sets RunStep to Off. StartRun sets RunStep and takes the first
 * step at once, and after that TimerTick takes a step once RunStepMs has passed since RunTick. A
 * check's mark turns green when its button is pressed and red on Reset.
 */
#include "ui/tabs/indicator_tab.h"

#include "platform/clock.h"
#include "ui/common/pictures.h"
#include "ui/tabs/frame_ind.h"
#include "ui/tabs/tab_host.h"

#include <QLabel>
#include <QPushButton>

namespace velt {

namespace {

QLabel* Caption(const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setFont(TahomaFont(13, true));
    label->move(x, y);
    return label;
}

} // namespace

TIndicatorTab::TIndicatorTab(TabHost& host, QWidget* parent) : QWidget(parent), Host(host) {
    setObjectName("TabSheetInd");
    auto* hint = new QLabel(
        QStringLiteral("Нажмите на любой сегмент индикатора для ручного управления..."), this);
    hint->setFont(TahomaFont(16));
    hint->move(16, 16);

    FrameInd1 = new TFrameInd(this);
    FrameInd1->setObjectName("FrameInd1");
    FrameInd1->move(16, 48);
    FrameInd1->SetPattern(AllSegmentsPattern());
    // The whole picture is sent, not only the toggled segment. RunStep is left as it is, so a
    // running pattern carries on from the edited picture, because StepRun starts from
    // FrameInd1->Pattern().
    connect(FrameInd1, &TFrameInd::PatternChanged, this, [this] { Send(FrameInd1->Pattern()); });

    // `click` is generic, so it takes both a member-function pointer and a lambda; every button is
    // 188×25 at the given position.
    const auto button = [this](const char* name, const QString& text, int x, int y, auto click) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(x, y, 188, 25);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    Caption(QStringLiteral("Основные проверки :"), this, 16, 200);
    ImageAllSeg = MakeCheckPictures(this, "ImageAllSeg", 16, 226);
    ImageSegNone = MakeCheckPictures(this, "ImageSegNone", 16, 264);
    // A member function rather than a lambda, so Shown can run the same check.
    button("ButtonAllSeg", QStringLiteral("Все сегменты"), 56, 230,
           &TIndicatorTab::ButtonAllSegClick);
    // The mark turns green as soon as the pattern is queued; no answer from the board is waited
    // for.
    button("ButtonSegNone", QStringLiteral("Сегменты погашены"), 56, 268, [this] {
        ShowFixedPattern(NoSegmentsPattern());
        ImageSegNone.ShowGreen();
    });

    Caption(QStringLiteral("Дополнительные проверки:"), this, 300, 200);
    button("ButtonVertSeg", QStringLiteral("Вертикальные сегменты"), 300, 230,
           [this] { ShowFixedPattern(VerticalPattern()); });
    button("ButtonHorSeg", QStringLiteral("Горизонтальные сегменты"), 300, 268,
           [this] { ShowFixedPattern(HorizontalPattern()); });
    // The run begins at once with its first step; later steps come from TimerTick.
    button("ButtonRuSeg", QStringLiteral("Бегущие сегменты"), 300, 306,
           [this] { StartRun(IndicatorRun::SegmentsFirst); });
    button("ButtonRunSym", QStringLiteral("Бегущие символы"), 300, 344,
           [this] { StartRun(IndicatorRun::SymbolsFirst); });
}

void TIndicatorTab::Shown() {
    // Also turns the ImageAllSeg mark green and sets RunStep to Off.
    ButtonAllSegClick();
}

void TIndicatorTab::ButtonAllSegClick() {
    ShowFixedPattern(AllSegmentsPattern());
    ImageAllSeg.ShowGreen();
}

void TIndicatorTab::TimerTick() {
    // RunTick holds the time of the last step that did something, so steps come RunStepMs apart.
    if (RunStep != IndicatorRun::Off && TicksSince(RunTick, TickCount()) >= RunStepMs) {
        StepRun();
    }
}

void TIndicatorTab::Reset() {
    ImageAllSeg.ShowRed();
    ImageSegNone.ShowRed();
}

void TIndicatorTab::Send(const IndicatorPattern& pattern) {
    Host.QueueCommand(IdRequest(SymbolsOf(pattern)), AskerIndicator);
}

// A fixed pattern: shown, sent, and any running pattern stopped.
void TIndicatorTab::ShowFixedPattern(const IndicatorPattern& pattern) {
    FrameInd1->SetPattern(pattern);
    Send(pattern);
    // Cleared after sending, so the next TimerTick does not put a running step over the fixed
    // pattern.
    RunStep = IndicatorRun::Off;
}

void TIndicatorTab::StartRun(IndicatorRun first) {
    RunStep = first;
    StepRun();
}

void TIndicatorTab::StepRun() {
    IndicatorPattern pattern = FrameInd1->Pattern();
    // The next step is computed from the picture as it is now, which may include the operator's
    // own segment edits.
    const RunStepResult result = RunIndicatorStep(RunStep, pattern);
    // RunTick is not refreshed here, so while RunStep stays on, TimerTick calls again on each
    // tick.
    if (result == RunStepResult::Idle) {
        return;
    }
    // Any other non-idle result restarts the step clock and leaves the picture and the board
    // unchanged.
    if (result == RunStepResult::Pattern) {
        FrameInd1->SetPattern(pattern);
        Send(pattern);
    }
    RunTick = TickCount();
}

} // namespace velt
