// The Test tab: the eight checks of a board in test mode, judged from the answers that
// the timer's polling brings (the rules are in test_checks.cpp), the meter-link test and
// the Test tab's own GSM modem check, both stepped by the timer, and the verdict.
#include "ui/shell/form_brn_main.h"

#include "platform/clock.h"
#include "storage/int_of_text.h"
#include "ui/common/form_placement.h"
#include "ui/common/pictures.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/check_pictures.h"
#include "ui/tabs/indicator_patterns.h"
#include "ui/tabs/indicator_tab.h"
#include "ui/tabs/test_checks.h"

#include <QActionGroup>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace velt {

namespace {

constexpr int GsmPowerUpTicks = 9;
constexpr int GsmProgressMaximum = 10;
constexpr int GsmAnswerWaitTicks = 2;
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

QLabel* PlacedLabel(QWidget* parent, const char* name, int x, int y) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(x, y);
    label->setMinimumWidth(120);
    return label;
}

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
    ClickFilter(QWidget* target, std::function<void()> action)
        : QObject(target), Action(std::move(action)) {
        target->installEventFilter(this);
    }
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

void PopupOn(QWidget* target, QMenu* menu) {
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(target, &QWidget::customContextMenuRequested, menu,
                     [target, menu](const QPoint& at) { menu->popup(target->mapToGlobal(at)); });
}

} // namespace

void TFormBrnMain::BuildTestTab() {
    TabSheetTest = new QWidget;
    TabSheetTest->setObjectName("TabSheetTest");
    TabSheetTest->setAttribute(Qt::WA_StyledBackground);
    TabSheetTest->setStyleSheet(TestTabStyle);
    PageControl1->addTab(TabSheetTest, QStringLiteral(" Проверка "));

    Image2 = new QLabel(TabSheetTest);
    Image2->setObjectName("Image2");
    Image2->setPixmap(SvgPixmap("board", 329, 319));
    Image2->hide();
    Image1 = new QLabel(TabSheetTest);
    Image1->setObjectName("Image1");
    Image1->setGeometry(61, 68, 329, 319);
    Image1->setScaledContents(true);
    Image3 = new QLabel(TabSheetTest);
    Image3->setObjectName("Image3");
    Image3->setGeometry(544, 127, 175, 165);
    Image3->setPixmap(SvgPixmap("meter", 175, 165));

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
    for (const auto& check : checks) {
        *check.Check = MakeCheckPictures(TabSheetTest, check.Name, check.X, check.Y);
    }
    ImageLink.Green->setFixedSize(199, 87);
    ImageLink.Green->setPixmap(SvgPixmap("link_green", 199, 87));
    ImageLink.Red->setFixedSize(199, 87);
    ImageLink.Red->setPixmap(SvgPixmap("link_red", 199, 87));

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
    for (const auto& label : labels) {
        *label.Label = PlacedLabel(TabSheetTest, label.Name, label.X, label.Y);
    }
    LabelVelt->setMinimumWidth(0);
    LabelVelt->setFixedSize(69, 20);
    LabelVelt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelVelt->setFont(TahomaFont(13, true));
    ShapeBtn = Shape(TabSheetTest, "ShapeBtn", 257, 393);
    ShapeSim = Shape(TabSheetTest, "ShapeSim", 25, 205);

    Caption(TabSheetTest, QStringLiteral("Серийный номер"), 471, 61);
    Caption(TabSheetTest, QStringLiteral("Температура"), 471, 99);
    Caption(TabSheetTest, QStringLiteral("Объём"), 471, 134);
    Caption(TabSheetTest, QStringLiteral("Ионисторы"), 407, 302);
    Caption(TabSheetTest, QStringLiteral("Батарея"), 407, 343);
    Caption(TabSheetTest, QStringLiteral("Магнитный\nДатчик"), 205, 395, Qt::AlignRight);
    Caption(TabSheetTest, QStringLiteral("Датчик\nSIM\nкарты"), 39, 120, Qt::AlignHCenter)
        ->move(16, 120);

    ButtonGsm = new QToolButton(TabSheetTest);
    ButtonGsm->setObjectName("ButtonGsm");
    ButtonGsm->setText(QStringLiteral("GSM модем"));
    ButtonGsm->setGeometry(160, 13, 125, 33);
    connect(ButtonGsm, &QToolButton::clicked, this, &TFormBrnMain::ButtonGsmClick);

    LabelOk = new QLabel(QStringLiteral("Плата ИСПРАВНА"), TabSheetTest);
    LabelOk->setObjectName("LabelOk");
    LabelOk->setFont(TahomaFont(27));
    LabelOk->setGeometry(440, 13, 260, 33);
    LabelOk->hide();

    new ClickFilter(ImageSerNum.Red, [this] { ImageSerNumRedClick(); });
    new ClickFilter(ImageTmp.Red, [this] { ImageTmpRedClick(); });
    new ClickFilter(ImageVolume.Red, [this] { ImageVolumeRedClick(); });
    new ClickFilter(ImageLink.Red, [this] { ImageLinkRedClick(); });
    new ClickFilter(ImageLink.Green, [this] { ImageLinkRedClick(); });

    // The board picture's menu: the ionistor pin's mode, one of six.
    PopupMenuTest = new QMenu(this);
    PopupMenuTest->setObjectName("PopupMenuTest");
    pmIon = PopupMenuTest->addMenu(QStringLiteral("Ионисторы"));
    pmIon->setObjectName("pmIon");
    auto* ionModes = new QActionGroup(pmIon);
    ionModes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const QString captions[] = {
        QStringLiteral("Вход, подтяжка к GND"),
        QStringLiteral("Вход, подтяжка к +VCC"),
        QStringLiteral("Аналоговый вход, нет подтяжки"),
        QStringLiteral("Выход GND (0 вольт)"),
        QStringLiteral("Выход VCC (3.6 вольт)"),
        QStringLiteral("Цифровой вход без подтяжки"),
    };
    QAction** items[] = {&pmIon0, &pmIon1, &pmIon2, &pmIon3, &pmIon4, &pmIon5};
    for (int tag = 0; tag < 6; ++tag) {
        QAction* item = pmIon->addAction(captions[tag]);
        item->setObjectName(QStringLiteral("pmIon%1").arg(tag));
        item->setData(tag);
        item->setCheckable(true);
        ionModes->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { pmIon0Click(item); });
        *items[tag] = item;
    }
    PopupOn(Image1, PopupMenuTest);

    PopupMenuCopyText = new QMenu(this);
    PopupMenuCopyText->setObjectName("PopupMenuCopyText");
    pmCopyText = PopupMenuCopyText->addAction(QStringLiteral("Копировать"));
    pmCopyText->setObjectName("pmCopyText");
    connect(pmCopyText, &QAction::triggered, this, &TFormBrnMain::pmCopyTextClick);
    for (QLabel* label :
         {LabelVeltSerNum, LabelTemperature, LabelVeltVolume, LabelBattery, LabelIon, LabelGsm}) {
        PopupOn(label, PopupMenuCopyText);
    }
}

// ---- answers routed here by the dispatcher while the Test tab is open

namespace {

void ShowStatus(TFormBrnMain& w, const std::string& value) {
    const StatusEffects e = ApplyStatus({w.StatusCount, w.FirstStatus, w.LastStatus,
                                         w.PendingChecks, w.GsmAutoStarted, w.VerdictShown},
                                        value);
    // Bit by bit: the picture pair of each check bit.
    CheckPictures* const byBit[8] = {&w.ImageGsm, &w.ImageBtn, &w.ImageVolume, &w.ImageSerNum,
                                     &w.ImageTmp, &w.ImageBat, &w.ImageSim,    &w.ImageIon};
    if (e.Baseline) {
        for (int bit = 0; bit < 8; ++bit) {
            if (BaselineRedChecks & CheckMask(bit)) {
                byBit[bit]->ShowRed();
            }
        }
        w.ImageLink.ShowRed();
    }
    w.ShapeBtn->setStyleSheet(e.MagnetLit ? LimeStyle : SilverStyle);
    w.ShapeSim->setStyleSheet(e.SimLit ? LimeStyle : SilverStyle);
    for (int bit = 0; bit < 8; ++bit) {
        if (e.Green & CheckMask(bit)) {
            byBit[bit]->ShowGreen();
        }
        if (e.Red & CheckMask(bit)) {
            byBit[bit]->ShowRed();
        }
    }
    if (e.StartGsmCheck) {
        w.ButtonGsmClick();
    }
}

void ShowVoltages(TFormBrnMain& w, const std::string& value) {
    const VoltageEffects e = JudgeVoltages(value);
    w.LabelBattery->setText(QString::fromStdString(VoltageText(e.BatteryMv)));
    if (e.BatteryPassed) {
        w.ImageBat.ShowGreen();
        w.PendingChecks &= ~CheckMask(CheckBattery);
    }
    if (e.HasIonistor) {
        w.LabelIon->setText(QString::fromStdString(VoltageText(e.IonistorMv)));
        if (e.IonistorPassed) {
            w.ImageIon.ShowGreen();
            w.PendingChecks &= ~CheckMask(CheckIonistor);
        }
    }
}

// Stage 2: the board passed "ATE0I" to the modem ("1") or could not ("0").
void ModemCommandAnswer(TFormBrnMain& w, const std::string& value) {
    if (w.GsmStage != ModemCheckStage::CommandSent) {
        return;
    }
    if (!value.empty() && value[0] == '0') {
        w.GsmStage = ModemCheckStage::Idle;
        w.ShowProgress(QString(), 0);
    } else {
        w.GsmStage = ModemCheckStage::AnswerWait;
        w.GsmTicks = 0;
    }
}

// Stage 4: the modem's answer to "ATE0I"; then the modem is switched off.
void ModemAnswer(TFormBrnMain& w, const std::string& value) {
    if (w.GsmStage != ModemCheckStage::AnswerAsked) {
        return;
    }
    if (value.find("OK") != std::string::npos) {
        w.ImageGsm.ShowGreen();
        w.PendingChecks &= ~CheckMask(CheckGsm);
        w.LabelGsm->setText(FromBoard(ModemIdentification(value)));
    } else {
        w.ImageGsm.ShowRed();
        w.PendingChecks |= CheckMask(CheckGsm);
    }
    w.QueueCommand("@MP=0");
    w.GsmStage = ModemCheckStage::PowerOff;
}

} // namespace

bool TFormBrnMain::DispatchTestAnswer(const std::string& key, const std::string& value) {
    if (key == "ST=") {
        ShowStatus(*this, value);
    } else if (key == "TP=") {
        LabelTemperature->setText(QStringLiteral("T: ") + FromBoard(value) + QStringLiteral(" °C"));
    } else if (key == "AC=") {
        ShowVoltages(*this, value);
    } else if (key == "MC=") {
        ModemCommandAnswer(*this, value);
    } else if (key == "MA=") {
        ModemAnswer(*this, value);
    } else if (key == "MP=") {
        if (!value.empty() && value[0] == '0') {
            GsmStage = ModemCheckStage::Idle;
        }
    } else {
        return false;
    }
    return true;
}

void TFormBrnMain::TestVolumeAnswer(const std::string& value) {
    LabelVeltVolume->setText(QStringLiteral("V: ") + FromBoard(value) + QStringLiteral(" л"));
    LabelVelt->setText(FromBoard(value));
}

void TFormBrnMain::TestMeterSerialAnswer(const std::string& value) {
    LabelVeltSerNum->setText(QStringLiteral("S/N: ") + FromBoard(value));
}

// On any tab: the board tells which mode its ionistor pin is in.
void TFormBrnMain::TestIonModeAnswer(const std::string& value) {
    const int32_t mode = IntOfText(value);
    if (mode < 0 || mode > 5) {
        return;
    }
    for (QAction* item : {pmIon0, pmIon1, pmIon2, pmIon3, pmIon4, pmIon5}) {
        const bool chosen = item->data().toInt() == mode;
        item->setProperty("confirmed", chosen);
        if (chosen) {
            item->setChecked(true);
        }
    }
}

// ---- the operator's actions

void TFormBrnMain::TabSheetTestShow() {
    SendIndicator(TestTabSymbols);
    LinkTestState = LinkTestStage::Settle;
    LinkTestTick = TickCount();
}

void TFormBrnMain::ButtonGsmClick() {
    GsmAutoStarted = true;
    LabelGsm->clear();
    QueueCommand("@MP=1");
    ShowProgress(QStringLiteral("Включение GSM модема ..."), GsmProgressMaximum);
    GsmStage = ModemCheckStage::PowerUp;
    GsmTicks = 0;
}

void TFormBrnMain::ImageSerNumRedClick() {
    QueueCommand("@UF=4");
}
void TFormBrnMain::ImageTmpRedClick() {
    QueueCommand("@UF=2");
}
void TFormBrnMain::ImageVolumeRedClick() {
    QueueCommand("@UF=1");
}

// Restarts the link test without restarting its clock.
void TFormBrnMain::ImageLinkRedClick() {
    LinkTestState = LinkTestStage::Settle;
}

// The check mark stays where the board's last "CI=" answer put it: the item the operator
// chose is only asked for here.
void TFormBrnMain::pmIon0Click(QAction* item) {
    QAction* confirmed = nullptr;
    for (QAction* other : {pmIon0, pmIon1, pmIon2, pmIon3, pmIon4, pmIon5}) {
        if (other->property("confirmed").toBool()) {
            confirmed = other;
        }
    }
    item->setChecked(false);
    if (confirmed) {
        confirmed->setChecked(true);
    }
    QueueCommand("@CI=" + std::to_string(item->data().toInt()));
}

void TFormBrnMain::pmCopyTextClick() {
    QString text = QStringList{LabelVeltSerNum->text(), LabelTemperature->text(),
                               LabelVeltVolume->text(), LabelIon->text(), LabelBattery->text()}
                       .join(QStringLiteral("\r\n"));
    if (!LabelGsm->text().isEmpty()) {
        text += QStringLiteral("\r\n") + LabelGsm->text();
    }
    CopyTextToClipboard(text);
}

// ---- the timer's steps while the Test tab is open and the board is ready

namespace {

// Stage 1: the modem powers up for nine ticks, then hears "ATE0I".
void GsmPowerUpStep(TFormBrnMain& w) {
    ++w.GsmTicks;
    w.SetProgressStep(w.GsmTicks);
    if (w.GsmTicks >= GsmPowerUpTicks) {
        w.ShowProgress(QString(), 0);
        w.SetProgressText(QStringLiteral("Посылка AT команды модему ..."));
        w.QueueCommand("@MC=ATE0I\r");
        w.GsmStage = ModemCheckStage::CommandSent;
    }
}

// Stage 3: the modem's answer is asked for on the third tick.
void GsmWaitStep(TFormBrnMain& w) {
    if (w.GsmTicks >= GsmAnswerWaitTicks) {
        w.QueueCommand("@MA?");
        w.GsmStage = ModemCheckStage::AnswerAsked;
        w.SetProgressText(QStringLiteral("Ожидание ответа модема ..."));
    }
    ++w.GsmTicks;
}

} // namespace

void TFormBrnMain::TestTabTimerStep() {
    if (GsmStage == ModemCheckStage::PowerUp) {
        GsmPowerUpStep(*this);
    }
    if (GsmStage == ModemCheckStage::AnswerWait) {
        GsmWaitStep(*this);
    }
    if (PendingChecks == 0 && !VerdictShown) {
        LabelOk->show();
        PageControl1->setCurrentWidget(TabSheetInd);
        VerdictShown = true;
    }
    const LinkTestAction a = StepLinkTest(LinkTestState, LinkTestTick, TickCount(), LastStatus);
    PendingChecks |= a.SetPending;
    if (a.ClearVelt) {
        LabelVelt->clear();
    }
    if (!a.Request.empty()) {
        QueueCommand(a.Request);
    }
    if (a.LinkGreen) {
        ImageLink.ShowGreen();
    }
}

} // namespace velt
