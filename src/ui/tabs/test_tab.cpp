// The Test tab: the eight checks of a board in test mode, judged from the answers that
// the timer's polling brings (the rules are in test_checks.cpp), the meter-link test and
// the Test tab's own GSM modem check, both stepped by the timer, and the verdict.
#include "ui/tabs/test_tab.h"

#include "link/indicator_patterns.h"
#include "platform/clock.h"
#include "storage/int_of_text.h"
#include "ui/common/form_placement.h"
#include "ui/common/pictures.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/tab_host.h"

#include <QActionGroup>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <functional>

namespace velt {

namespace {

// The maximum handed to Host.ShowProgress when the modem check starts; while the check is in its
// power-up stage, ModemCheckStepped feeds GsmTicks to the bar as its step.
constexpr int GsmProgressMaximum = 10;
// The two style sheets swapped onto ShapeBtn and ShapeSim. Lime is used while ShowStatus reports
// the sensor lit, and silver otherwise. Shape starts each frame silver, and Reset puts it back.
const char* const LimeStyle = "background: #00ff00;";
const char* const SilverStyle = "background: #c0c0c0;";

// The tab is the bench seen from above: the board and the meter on a dark mat, which
// keeps the white result texts readable whatever the skin.
const char* const TestTabStyle = "#TabSheetTest { background: #2d3439; }"
                                 "#TabSheetTest QLabel { color: #ffffff; }"
                                 "#TabSheetTest QLabel[caption=\"true\"] { color: #b9c3c9; }"
                                 // The meter's reading, lime on a small dark display.
                                 "#LabelVelt { color: #00ff00; background: #1b2417;"
                                 " border-radius: 3px; padding-right: 3px; }"
                                 "#LabelOk { color: #3ee05a; }"
                                 "#ShapeBtn, #ShapeSim { border: 1px solid #101214; }";

// The label sits outside any layout, so it is not resized when its text changes later. The
// 120-pixel minimum width gives the result texts room from the start.
QLabel* PlacedLabel(QWidget* parent, const char* name, int x, int y) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(x, y);
    label->setMinimumWidth(120);
    return label;
}

// The "caption" property selects the style sheet's caption rule, so the text takes the caption
// colour instead of white. After adjustSize, a right-aligned caption is moved so that its right
// edge lands on x: an 80-pixel-wide caption at x 205 starts at 125. A centred caption is placed at
// x as if left-aligned, so the caller moves it itself.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y,
                Qt::Alignment align = Qt::AlignLeft) {
    auto* label = new QLabel(text, parent);
    label->setProperty("caption", true);
    label->setFont(TahomaFont(11));
    label->setAlignment(align | Qt::AlignTop);
    label->adjustSize();
    label->move(align & Qt::AlignRight ? x - label->width() : x, y);
    return label;
}

// A 21×22 frame that starts silver; ShowStatus and Reset later change only its style sheet.
QFrame* Shape(QWidget* parent, const char* name, int x, int y) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(name);
    shape->setGeometry(x, y, 21, 22);
    shape->setStyleSheet(SilverStyle);
    return shape;
}

// A picture that acts on a left click, as a VCL image's OnClick does.
class ClickFilter : public QObject {
public:
    // The filter is parented to the target, so it is deleted with the widget it watches.
    // Installing it here means callers only need to create it.
    ClickFilter(QWidget* target, std::function<void()> action)
        : QObject(target), Action(std::move(action)) {
        target->installEventFilter(this);
    }
    // Only a left-button press runs the action, and that press is consumed. Every other event,
    // including right clicks for context menus, passes on to the widget.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Action();
            return true;
        }
        return false;
    }

private:
    std::function<void()> Action;
};

// With CustomContextMenu, the widget reports right clicks as customContextMenuRequested with a
// local position, which is mapped to screen coordinates for popup. One menu can serve several
// widgets this way.
void PopupOn(QWidget* target, QMenu* menu) {
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(target, &QWidget::customContextMenuRequested, menu,
                     [target, menu](const QPoint& at) { menu->popup(target->mapToGlobal(at)); });
}

} // namespace

// The order matters: BuildMenus attaches menus to Image1 and to the result labels, so
// BuildPictures and BuildLabels must have created them first.
TTestTab::TTestTab(TabHost& host, QWidget* parent) : QWidget(parent), Host(host) {
    setObjectName("TabSheetTest");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(TestTabStyle);
    BuildPictures();
    BuildLabels();
    BuildMenus();
}

void TTestTab::BuildPictures() {
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(SvgPixmap("board", 329, 319));
    Image2->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(61, 68, 329, 319);
    Image1->setScaledContents(true);
    // Image1 shows a copy of the hidden Image2's pixmap, stretched to its own geometry by
    // setScaledContents.
    Image1->setPixmap(Image2->pixmap());
    auto* image3 = new QLabel(this);
    image3->setObjectName("Image3");
    image3->setGeometry(544, 127, 175, 165);
    image3->setPixmap(SvgPixmap("meter", 175, 165));

    const struct {
        CheckPictures* Check;
        const char* Name;
        int X, Y;
    } checks[] = {
        {&ImageGsm, "ImageGsm", 122, 15},        {&ImageBtn, "ImageBtn", 210, 393},
        {&ImageVolume, "ImageVolume", 433, 136}, {&ImageSerNum, "ImageSerNum", 433, 60},
        {&ImageTmp, "ImageTmp", 433, 98},        {&ImageBat, "ImageBat", 369, 342},
        {&ImageSim, "ImageSim", 23, 167},        {&ImageIon, "ImageIon", 369, 301},
        {&ImageLink, "ImageLink", 369, 171},
    };
    // Each pair made by MakeCheckPictures is written through the member pointer, so the table and
    // the nine members stay in step.
    for (const auto& check : checks) {
        *check.Check = MakeCheckPictures(this, check.Name, check.X, check.Y);
    }
    // The link pictures are larger than the other check pictures and get their own images in place
    // of the defaults.
    ImageLink.Green->setFixedSize(199, 87);
    ImageLink.Green->setPixmap(SvgPixmap("link_green", 199, 87));
    ImageLink.Red->setFixedSize(199, 87);
    ImageLink.Red->setPixmap(SvgPixmap("link_red", 199, 87));

    ShapeBtn = Shape(this, "ShapeBtn", 257, 393);
    ShapeSim = Shape(this, "ShapeSim", 25, 205);

    // Clicking the red picture of the serial-number, temperature or volume check queues a command
    // to the board. Clicking either link picture restarts the link test.
    new ClickFilter(ImageSerNum.Red, [this] { Host.QueueCommand("@UF=4", AskerTest); });
    new ClickFilter(ImageTmp.Red, [this] { Host.QueueCommand("@UF=2", AskerTest); });
    new ClickFilter(ImageVolume.Red, [this] { Host.QueueCommand("@UF=1", AskerTest); });
    new ClickFilter(ImageLink.Red, [this] { ImageLinkRedClick(); });
    new ClickFilter(ImageLink.Green, [this] { ImageLinkRedClick(); });
}

void TTestTab::BuildLabels() {
    const struct {
        QLabel** Label;
        const char* Name;
        int X, Y;
    } labels[] = {
        {&LabelVeltSerNum, "LabelVeltSerNum", 471, 76},
        {&LabelTemperature, "LabelTemperature", 471, 114},
        {&LabelVeltVolume, "LabelVeltVolume", 471, 149},
        {&LabelVelt, "LabelVelt", 604, 187},
        {&LabelBattery, "LabelBattery", 407, 358},
        {&LabelIon, "LabelIon", 407, 317},
        {&LabelGsm, "LabelGsm", 160, 50},
    };
    // Each created label is stored through its member pointer, as with the check pictures.
    for (const auto& label : labels) {
        *label.Label = PlacedLabel(this, label.Name, label.X, label.Y);
    }
    // LabelVelt drops the 120-pixel minimum from PlacedLabel for a fixed 69×20 box. The box is
    // right-aligned so that the reading sits at the right of the meter's small display.
    LabelVelt->setMinimumWidth(0);
    LabelVelt->setFixedSize(69, 20);
    LabelVelt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelVelt->setFont(TahomaFont(13, true));

    Caption(this, QStringLiteral("Серийный номер"), 471, 61);
    Caption(this, QStringLiteral("Температура"), 471, 99);
    Caption(this, QStringLiteral("Объём"), 471, 134);
    Caption(this, QStringLiteral("Ионисторы"), 407, 302);
    Caption(this, QStringLiteral("Батарея"), 407, 343);
    Caption(this, QStringLiteral("Магнитный\nДатчик"), 205, 395, Qt::AlignRight);
    // Caption moves only left- and right-aligned captions into place, so this centred one is
    // placed afterwards at 16,120.
    Caption(this, QStringLiteral("Датчик\nSIM\nкарты"), 39, 120, Qt::AlignHCenter)->move(16, 120);

    ButtonGsm = new QToolButton(this);
    ButtonGsm->setObjectName("ButtonGsm");
    ButtonGsm->setText(QStringLiteral("GSM модем"));
    ButtonGsm->setGeometry(160, 13, 125, 33);
    connect(ButtonGsm, &QToolButton::clicked, this, &TTestTab::ButtonGsmClick);

    LabelOk = new QLabel(QStringLiteral("Плата ИСПРАВНА"), this);
    LabelOk->setObjectName("LabelOk");
    LabelOk->setFont(TahomaFont(27));
    LabelOk->setGeometry(440, 13, 260, 33);
    // LabelOk stays hidden until TimerTick finds no check pending, and Reset hides it again.
    LabelOk->hide();
}

void TTestTab::BuildMenus() {
    // The board picture's menu: the ionistor pin's mode, one of six.
    auto* popupMenuTest = new QMenu(this);
    popupMenuTest->setObjectName("PopupMenuTest");
    pmIon = popupMenuTest->addMenu(QStringLiteral("Ионисторы"));
    pmIon->setObjectName("pmIon");
    auto* ionModes = new QActionGroup(pmIon);
    // ExclusiveOptional keeps at most one mode checked but also allows none. That is the menu's
    // state before any "CI=" answer, and after pmIon0Click when no mode is confirmed.
    ionModes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QString captions[] = {
        QStringLiteral("Вход, подтяжка к GND"),
        QStringLiteral("Вход, подтяжка к +VCC"),
        QStringLiteral("Аналоговый вход, нет подтяжки"),
        QStringLiteral("Выход GND (0 вольт)"),
        QStringLiteral("Выход VCC (3.6 вольт)"),
        QStringLiteral("Цифровой вход без подтяжки"),
    };
    for (int tag = 0; tag < 6; ++tag) {
        QAction* item = pmIon->addAction(captions[tag]);
        item->setObjectName(QStringLiteral("pmIon%1").arg(tag));
        // The tag 0–5 is the number sent in "@CI=" and the number IonModeAnswer matches against
        // the board's answer.
        item->setData(tag);
        item->setCheckable(true);
        ionModes->addAction(item);
        // The item is captured so that pmIon0Click knows which mode was chosen.
        connect(item, &QAction::triggered, this, [this, item] { pmIon0Click(item); });
    }
    PopupOn(Image1, popupMenuTest);

    auto* popupMenuCopyText = new QMenu(this);
    popupMenuCopyText->setObjectName("PopupMenuCopyText");
    pmCopyText = popupMenuCopyText->addAction(QStringLiteral("Копировать"));
    pmCopyText->setObjectName("pmCopyText");
    connect(pmCopyText, &QAction::triggered, this, &TTestTab::pmCopyTextClick);
    // One copy menu serves all six labels. Its action copies the whole set of texts, whichever
    // label was right-clicked.
    for (QLabel* label :
         {LabelVeltSerNum, LabelTemperature, LabelVeltVolume, LabelBattery, LabelIon, LabelGsm}) {
        PopupOn(label, popupMenuCopyText);
    }
}

// ---- answers routed here by the dispatcher

void TTestTab::ShowStatus(const std::string& value) {
    // ApplyStatus updates Checks, which TimerTick's verdict and link test also read. It returns
    // which sensors are lit and which check bits turn green or red.
    const StatusEffects e = ApplyStatus(Checks, value);
    // Bit by bit: the picture pair of each check bit.
    CheckPictures* const byBit[8] = {&ImageGsm, &ImageBtn, &ImageVolume, &ImageSerNum,
                                     &ImageTmp, &ImageBat, &ImageSim,    &ImageIon};
    // On a baseline, the checks in BaselineRedChecks and the link picture go red before this
    // status's own effects are applied. Within the loop below, a bit that is both green and red
    // ends up red, because red is applied last.
    if (e.Baseline) {
        for (int bit = 0; bit < 8; ++bit) {
            if (BaselineRedChecks & CheckMask(bit)) {
                byBit[bit]->ShowRed();
            }
        }
        ImageLink.ShowRed();
    }
    ShapeBtn->setStyleSheet(e.MagnetLit ? LimeStyle : SilverStyle);
    ShapeSim->setStyleSheet(e.SimLit ? LimeStyle : SilverStyle);
    for (int bit = 0; bit < 8; ++bit) {
        if (e.Green & CheckMask(bit)) {
            byBit[bit]->ShowGreen();
        }
        if (e.Red & CheckMask(bit)) {
            byBit[bit]->ShowRed();
        }
    }
    // The status can start the modem check as if ButtonGsm had been pressed.
    if (e.StartGsmCheck) {
        ButtonGsmClick();
    }
}

void TTestTab::ShowVoltages(const AcReading& reading) {
    // The battery text is shown on every reading. A check's pending bit is cleared only when its
    // reading passes, and clearing it is what lets TimerTick reach the verdict once every bit is
    // zero.
    const VoltageEffects e = JudgeVoltages(reading);
    LabelBattery->setText(QString::fromStdString(VoltageText(e.BatteryMv)));
    if (e.BatteryPassed) {
        ImageBat.ShowGreen();
        Checks.PendingChecks &= ~CheckMask(CheckBattery);
    }
    // Without an ionistor value, the ionistor label keeps its previous text and the check is left
    // as it was.
    if (e.HasIonistor) {
        LabelIon->setText(QString::fromStdString(VoltageText(e.IonistorMv)));
        if (e.IonistorPassed) {
            ImageIon.ShowGreen();
            Checks.PendingChecks &= ~CheckMask(CheckIonistor);
        }
    }
}

// The modem check's answers: "ATE0I" passed on or not, the modem's answer, power off.
void TTestTab::ModemCheckAnswered(const std::string& key, const std::string& value) {
    // This is read before ModemCheckAnswer advances GsmStage, because afterwards the stage no
    // longer tells whether an answer was awaited.
    const bool asked = GsmStage == ModemCheckStage::AnswerAsked;
    const ModemCheckStep step = ModemCheckAnswer(GsmStage, GsmTicks, key, value);
    // A check that ends without an awaited answer only closes the progress and judges nothing.
    if (step.Ended && !asked) {
        Host.ShowProgress(QString(), 0);
    } else if (step.Ended && step.Passed) {
        ImageGsm.ShowGreen();
        Checks.PendingChecks &= ~CheckMask(CheckGsm);
        LabelGsm->setText(FromBoard(ModemIdentification(value)));
    } else if (step.Ended) {
        ImageGsm.ShowRed();
        Checks.PendingChecks |= CheckMask(CheckGsm);
    }
    // The stepper may ask for a next command, such as powering the modem off, even in the same
    // step that ends the check.
    if (!step.Request.empty()) {
        Host.QueueCommand(step.Request, AskerTest);
    }
}

void TTestTab::Answer(const BoardAnswer& answer) {
    const std::string& key = answer.Key;
    const std::string& value = answer.Value;
    // "CI=" is handled before the open-tab test, so the menu's mark follows the board's mode while
    // another tab is in front.
    if (key == "CI=") {
        IonModeAnswer(value);
        return;
    }
    if (!Host.TabOpen(this)) {
        return;
    }
    if (key == "ST=") {
        ShowStatus(value);
    } else if (key == "TP=") {
        LabelTemperature->setText(QStringLiteral("T: ") + FromBoard(value) + QStringLiteral(" °C"));
    } else if (key == "AC=") {
        // "AC=" uses the answer's parsed Voltages rather than its raw value.
        ShowVoltages(answer.Voltages);
    } else if (key == "MC=" || key == "MA=" || key == "MP=") {
        ModemCheckAnswered(key, value);
    } else if (key == "SY=") {
        MeterSerialAnswer(value);
    } else if (key == "CV=") {
        VolumeAnswer(value);
    }
}

void TTestTab::VolumeAnswer(const std::string& value) {
    LabelVeltVolume->setText(QStringLiteral("V: ") + FromBoard(value) + QStringLiteral(" л"));
    LabelVelt->setText(FromBoard(value));
}

void TTestTab::MeterSerialAnswer(const std::string& value) {
    LabelVeltSerNum->setText(QStringLiteral("S/N: ") + FromBoard(value));
}

void TTestTab::IonModeAnswer(const std::string& value) {
    // Any value outside the six menu modes is ignored, leaving the mark as it was.
    const int32_t mode = IntOfText(value);
    if (mode < 0 || mode > 5) {
        return;
    }
    // The "confirmed" property records the board's own mode on exactly one item and clears it on
    // the rest; pmIon0Click reads it to restore the mark.
    for (QAction* item : pmIon->actions()) {
        const bool chosen = item->data().toInt() == mode;
        item->setProperty("confirmed", chosen);
        if (chosen) {
            item->setChecked(true);
        }
    }
}

void TTestTab::Reset() {
    // All nine pictures go red, including the link picture, which is not one of the eight status
    // bits.
    for (CheckPictures* check : {&ImageVolume, &ImageSerNum, &ImageSim, &ImageBtn, &ImageLink,
                                 &ImageTmp, &ImageBat, &ImageGsm, &ImageIon}) {
        check->ShowRed();
    }
    for (QLabel* label : {LabelTemperature, LabelVeltSerNum, LabelVeltVolume, LabelBattery,
                          LabelIon, LabelGsm, LabelVelt}) {
        label->clear();
    }
    for (QFrame* shape : {ShapeBtn, ShapeSim}) {
        shape->setStyleSheet(SilverStyle);
    }
    LabelOk->hide();
    Checks.StatusCount = 0;
    // OR-ing in AllChecks makes every check pending again, and VerdictShown is cleared, so the
    // verdict can show and VerdictReady fire once more.
    Checks.PendingChecks |= AllChecks;
    Checks.GsmAutoStarted = false;
    Checks.VerdictShown = false;
    // With the modem check idle again, TimerTick resumes its "@AC?" polling.
    GsmStage = ModemCheckStage::Idle;
}

// ---- the operator's actions

void TTestTab::Shown() {
    // The tab asks for the board's identification each time it comes to the front. The link test
    // restarts from Settle with its clock taken now, unlike ImageLinkRedClick, which keeps the old
    // clock.
    Host.QueueCommand(IdRequest(TestTabSymbols), AskerTest);
    LinkTestState = LinkTestStage::Settle;
    LinkTestTick = TickCount();
}

void TTestTab::ButtonGsmClick() {
    // The flag is set on a manual press as well as on a start from ShowStatus.
    Checks.GsmAutoStarted = true;
    LabelGsm->clear();
    // StartModemCheck sets GsmStage and GsmTicks and returns the first request. The progress bar
    // then runs up to GsmProgressMaximum.
    Host.QueueCommand(StartModemCheck(GsmStage, GsmTicks).Request, AskerTest);
    Host.ShowProgress(QStringLiteral("Включение GSM модема ..."), GsmProgressMaximum);
}

// Restarts the link test without restarting its clock.
void TTestTab::ImageLinkRedClick() {
    LinkTestState = LinkTestStage::Settle;
}

// The check mark stays where the board's last "CI=" answer put it: the item the operator
// chose is only asked for here.
void TTestTab::pmIon0Click(QAction* item) {
    // If several items carried the property, the last one found would win, but IonModeAnswer marks
    // only one.
    QAction* confirmed = nullptr;
    for (QAction* other : pmIon->actions()) {
        if (other->property("confirmed").toBool()) {
            confirmed = other;
        }
    }
    // The triggered action has already checked itself, so the check is undone here: the mark moves
    // only when the board's "CI=" answer confirms the new mode. With nothing confirmed, no item
    // stays checked.
    item->setChecked(false);
    if (confirmed) {
        confirmed->setChecked(true);
    }
    Host.QueueCommand("@CI=" + std::to_string(item->data().toInt()), AskerTest);
}

void TTestTab::pmCopyTextClick() {
    // The five result texts are joined with CRLF in a fixed order, and LabelVelt is left out. The
    // GSM line is appended only when it has text, so the copy never ends in a blank line.
    QString text = QStringList{LabelVeltSerNum->text(), LabelTemperature->text(),
                               LabelVeltVolume->text(), LabelIon->text(), LabelBattery->text()}
                       .join(QStringLiteral("\r\n"));
    if (!LabelGsm->text().isEmpty()) {
        text += QStringLiteral("\r\n") + LabelGsm->text();
    }
    CopyTextToClipboard(text);
}

// ---- the timer's steps

// The modem check's step, with its progress on the panel.
void TTestTab::ModemCheckStepped() {
    // The stage before the tick is kept so that only a change of stage moves the progress text.
    const ModemCheckStage before = GsmStage;
    const ModemCheckStep step = ModemCheckTick(GsmStage, GsmTicks);
    // During power-up, the bar's step follows GsmTicks. When the stage reaches CommandSent, the
    // bar is closed and its text replaced.
    if (before == ModemCheckStage::PowerUp) {
        Host.SetProgressStep(GsmTicks);
        if (GsmStage == ModemCheckStage::CommandSent) {
            Host.ShowProgress(QString(), 0);
            Host.SetProgressText(QStringLiteral("Посылка AT команды модему ..."));
        }
    } else if (GsmStage == ModemCheckStage::AnswerAsked && before != GsmStage) {
        Host.SetProgressText(QStringLiteral("Ожидание ответа модема ..."));
    }
    if (!step.Request.empty()) {
        Host.QueueCommand(step.Request, AskerTest);
    }
}

void TTestTab::TimerTick() {
    // The status is polled every tick, while the voltages are polled only while the modem check is
    // idle.
    Host.QueueCommand("@ST?", AskerTest);
    if (GsmStage == ModemCheckStage::Idle) {
        Host.QueueCommand("@AC?", AskerTest);
    }
    // On a break, the progress closes, the check returns to Idle and a modem power-off is queued.
    // It happens before ModemCheckStepped, so that step runs from Idle.
    if (Host.ProgressBreakRequested()) {
        Host.ShowProgress(QString(), 0);
        GsmStage = ModemCheckStage::Idle;
        Host.QueueCommand("@MP=0", AskerTest);
    }
    ModemCheckStepped();
    // VerdictShown makes LabelOk show and VerdictReady fire once per pass, until Reset clears it.
    if (Checks.PendingChecks == 0 && !Checks.VerdictShown) {
        LabelOk->show();
        Checks.VerdictShown = true;
        emit VerdictReady();
    }
    // The link test steps on the last status that ShowStatus stored. Its SetPending is OR-ed in,
    // so the link test can put checks back to pending and hold off the verdict.
    const LinkTestAction a =
        StepLinkTest(LinkTestState, LinkTestTick, TickCount(), Checks.LastStatus);
    Checks.PendingChecks |= a.SetPending;
    if (a.ClearVelt) {
        LabelVelt->clear();
    }
    if (!a.Request.empty()) {
        Host.QueueCommand(a.Request, AskerTest);
    }
    if (a.LinkGreen) {
        ImageLink.ShowGreen();
    }
}

} // namespace velt
