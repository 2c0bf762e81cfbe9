// The Test tab: its controls at their places, and the hooks through which the
// dispatcher and the timer reach it. The checks themselves come with the Test tab's work.
#include "ui/form_brn_main.h"

#include "ui/check_pictures.h"
#include "ui/pictures.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace velt {

namespace {

// The label sits at fixed coordinates with a 120-pixel minimum width, since no layout resizes it
// when its text changes.
QLabel* PlacedLabel(QWidget* parent, const char* name, int x, int y) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(x, y);
    label->setMinimumWidth(120);
    return label;
}

// A 21×22 frame placed at fixed coordinates, starting silver.
QFrame* Shape(QWidget* parent, const char* name, int x, int y) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(name);
    shape->setGeometry(x, y, 21, 22);
    shape->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    return shape;
}

} // namespace

// Creates the Test page, adds it to PageControl1 and places every control at fixed coordinates as
// a child of TabSheetTest, with no layout. The hidden Image2 holds the board picture, and each
// check's picture pair is written into its member through the table below.
void TFormBrnMain::BuildTestTab() {
    TabSheetTest = new QWidget;
    TabSheetTest->setObjectName("TabSheetTest");
    PageControl1->addTab(TabSheetTest, QStringLiteral(" Проверка "));

    Image2 = new QLabel(TabSheetTest);
    Image2->setObjectName("Image2");
    Image2->setPixmap(SvgPixmap("board", 329, 319));
    Image2->hide();
    Image1 = new QLabel(TabSheetTest);
    Image1->setObjectName("Image1");
    Image1->setGeometry(61, 68, 329, 319);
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
    // Each pair from MakeCheckPictures is stored through its member pointer, keeping the table and
    // the members in step.
    for (const auto& check : checks) {
        *check.Check = MakeCheckPictures(TabSheetTest, check.Name, check.X, check.Y);
    }
    // The link pictures get a larger fixed size than the other check pictures.
    ImageLink.Green->setFixedSize(199, 87);
    ImageLink.Red->setFixedSize(199, 87);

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
    // The result labels are created the same way and stored through their member pointers.
    for (const auto& label : labels) {
        *label.Label = PlacedLabel(TabSheetTest, label.Name, label.X, label.Y);
    }
    ShapeBtn = Shape(TabSheetTest, "ShapeBtn", 257, 393);
    ShapeSim = Shape(TabSheetTest, "ShapeSim", 25, 205);

    ButtonGsm = new QToolButton(TabSheetTest);
    ButtonGsm->setObjectName("ButtonGsm");
    ButtonGsm->setText(QStringLiteral("GSM модем"));
    ButtonGsm->setGeometry(160, 13, 125, 33);

    // The verdict label starts hidden.
    LabelOk = new QLabel(QStringLiteral("Плата ИСПРАВНА"), TabSheetTest);
    LabelOk->setObjectName("LabelOk");
    LabelOk->setFont(TahomaFont(27));
    LabelOk->setGeometry(440, 13, 260, 33);
    LabelOk->hide();
}

// Returns true for exactly these six answer keys and ignores the value.
bool TFormBrnMain::DispatchTestAnswer(const std::string& key, const std::string&) {
    return key == "ST=" || key == "TP=" || key == "AC=" || key == "MC=" || key == "MA=" ||
           key == "MP=";
}

void TFormBrnMain::TestVolumeAnswer(const std::string&) {}
void TFormBrnMain::TestMeterSerialAnswer(const std::string&) {}
void TFormBrnMain::TestIonModeAnswer(const std::string&) {}
void TFormBrnMain::TestTabTimerStep() {}

} // namespace velt
