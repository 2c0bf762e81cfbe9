// The Test tab fed by hand through the dispatcher: pictures, labels, the GSM modem
// check's answers, the ionistor menu and the copy of the results. The timer's steps need
// a ready board and are shown against the simulator (board_checks_session_test.cpp).
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/cp1251.h"
#include "ui/tabs/test_checks.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace velt {
namespace {

class TestTab : public testing::Test {
protected:
    TestTab() { Window.PageControl1->setCurrentWidget(Window.TabSheetTest); }

    void Feed(const std::string& answer) { Window.DispatchAnswer(true, Answer("@X?", answer)); }
    bool Lime(const QFrame* shape) const { return shape->styleSheet().contains("#00ff00"); }
    QAction* CheckedIonItem() const {
        for (QAction* item : Window.pmIon->actions()) {
            if (item->isChecked()) {
                return item;
            }
        }
        return nullptr;
    }

    TempDataFolder Folder;
    TFormBrnMain Window;
};

TEST_F(TestTab, FirstStatusIsTheBaseline) {
    TFormBrnMain& w = Window;
    w.ImageBtn.ShowGreen();
    w.ImageLink.ShowGreen();
    w.ImageIon.ShowGreen();
    w.PendingChecks = 0;
    Feed("$ST=10001000");
    EXPECT_FALSE(w.ImageBtn.IsGreen());
    EXPECT_FALSE(w.ImageSim.IsGreen());
    EXPECT_FALSE(w.ImageLink.IsGreen());
    EXPECT_TRUE(w.ImageIon.IsGreen()); // the baseline leaves the ionistors' picture
    EXPECT_EQ(w.PendingChecks, AllChecks);
    EXPECT_TRUE(Lime(w.ShapeBtn));
    EXPECT_TRUE(Lime(w.ShapeSim));

    Feed("$ST=00001000"); // magnet taken away
    EXPECT_TRUE(w.ImageBtn.IsGreen());
    EXPECT_FALSE(Lime(w.ShapeBtn));
    EXPECT_FALSE(w.ImageSim.IsGreen());
    Feed("$ST=00000000"); // SIM card out
    EXPECT_TRUE(w.ImageSim.IsGreen());
    EXPECT_FALSE(Lime(w.ShapeSim));
    EXPECT_EQ(w.PendingChecks, AllChecks & ~(CheckMask(CheckMagnet) | CheckMask(CheckSim)));
}

TEST_F(TestTab, TemperatureFailsAgain) {
    Feed("$ST=00000100");
    EXPECT_TRUE(Window.ImageTmp.IsGreen());
    Feed("$ST=00000000");
    EXPECT_FALSE(Window.ImageTmp.IsGreen());
    EXPECT_TRUE(Window.PendingChecks & CheckMask(CheckTemperature));
}

TEST_F(TestTab, StatusOnAnotherTabChangesNothing) {
    Window.PageControl1->setCurrentWidget(Child<QWidget>(&Window, "TabSheetGsm"));
    Feed("$ST=00111100");
    EXPECT_EQ(Window.StatusCount, 0);
    EXPECT_FALSE(Window.ImageVolume.IsGreen());
}

TEST_F(TestTab, VoltagesShowAndPass) {
    TFormBrnMain& w = Window;
    Feed("$AC=3600");
    EXPECT_EQ(w.LabelBattery->text(), "U: 3.60 В");
    EXPECT_TRUE(w.ImageBat.IsGreen());
    EXPECT_EQ(w.LabelIon->text(), "");
    Feed("$AC=3600,B=4095,S=1460");
    EXPECT_EQ(w.LabelIon->text(), "U: 1.28 В");
    EXPECT_FALSE(w.ImageIon.IsGreen());
    Feed("$AC=3600,B=4095,S=2000");
    EXPECT_EQ(w.LabelIon->text(), "U: 1.76 В");
    EXPECT_TRUE(w.ImageIon.IsGreen());
    EXPECT_FALSE(w.PendingChecks & (CheckMask(CheckBattery) | CheckMask(CheckIonistor)));
    Feed("$AC=3400,B=0,S=1460"); // no ionistor value: the label keeps the last one
    EXPECT_EQ(w.LabelBattery->text(), "U: 3.40 В");
    EXPECT_TRUE(w.ImageBat.IsGreen()); // the battery check does not fail again
    EXPECT_EQ(w.LabelIon->text(), "U: 1.76 В");
}

TEST_F(TestTab, MeterValuesAndTheirFormats) {
    TFormBrnMain& w = Window;
    Feed("$SY=00481273");
    Feed("$TP=21.5");
    Feed("$CV=15320");
    EXPECT_EQ(w.LabelVeltSerNum->text(), "S/N: 00481273");
    EXPECT_EQ(w.LabelTemperature->text(), "T: 21.5 °C");
    EXPECT_EQ(w.LabelVeltVolume->text(), "V: 15320 л");
    EXPECT_EQ(w.LabelVelt->text(), "15320");
}

TEST_F(TestTab, ModemAnswerInStageFour) {
    TFormBrnMain& w = Window;
    w.GsmStage = ModemCheckStage::CommandSent;
    Feed("$MC=1");
    EXPECT_EQ(w.GsmStage, ModemCheckStage::AnswerWait);
    w.GsmStage = ModemCheckStage::AnswerAsked;
    Feed("$MA=\r\nSIMGT20 R2.05\r\n\r\nOK\r\n");
    EXPECT_TRUE(w.ImageGsm.IsGreen());
    EXPECT_EQ(w.LabelGsm->text(), "SIMGT20 R2.05");
    EXPECT_FALSE(w.PendingChecks & CheckMask(CheckGsm));
    EXPECT_EQ(w.GsmStage, ModemCheckStage::PowerOff);
    Feed("$MA=ERROR"); // outside stage 4: ignored
    EXPECT_TRUE(w.ImageGsm.IsGreen());
    Feed("$MP=0");
    EXPECT_EQ(w.GsmStage, ModemCheckStage::Idle);

    w.GsmStage = ModemCheckStage::AnswerAsked;
    Feed("$MA=ERROR"); // a later answer without "OK" fails the check again
    EXPECT_FALSE(w.ImageGsm.IsGreen());
    EXPECT_TRUE(w.PendingChecks & CheckMask(CheckGsm));
    EXPECT_EQ(w.LabelGsm->text(), "SIMGT20 R2.05");
    w.GsmStage = ModemCheckStage::AnswerAsked;
    Feed("$MA=OK");
    EXPECT_EQ(w.LabelGsm->text(), "OK"); // no "SIM": the whole answer
}

TEST_F(TestTab, ModemRefusingTheCommandEndsTheCheck) {
    Window.ButtonGsm->click();
    EXPECT_EQ(Window.GsmStage, ModemCheckStage::PowerUp);
    EXPECT_TRUE(Window.GsmAutoStarted);
    EXPECT_TRUE(Window.PanelProgress->isVisibleTo(&Window));
    Window.GsmStage = ModemCheckStage::CommandSent;
    Feed("$MC=0");
    EXPECT_EQ(Window.GsmStage, ModemCheckStage::Idle);
    EXPECT_FALSE(Window.PanelProgress->isVisibleTo(&Window));
}

TEST_F(TestTab, IonistorCheckMarkMovesOnlyOnTheBoardsAnswer) {
    EXPECT_EQ(CheckedIonItem(), nullptr);
    Feed("$CI=2");
    EXPECT_EQ(CheckedIonItem(), Window.pmIon2);
    Window.pmIon4->trigger(); // asks the board; the mark stays
    EXPECT_EQ(CheckedIonItem(), Window.pmIon2);
    Feed("$CI=7");
    EXPECT_EQ(CheckedIonItem(), Window.pmIon2);
    Window.PageControl1->setCurrentWidget(
        Child<QWidget>(&Window, "TabSheetSetup")); // "CI=" counts on any tab
    Feed("$CI=4");
    EXPECT_EQ(CheckedIonItem(), Window.pmIon4);
    EXPECT_EQ(Window.pmIon4->text(), "Выход VCC (3.6 вольт)");
    EXPECT_TRUE(Window.pmIon4->actionGroup()->isExclusive());
}

TEST_F(TestTab, LinkPictureRestartsTheLinkTestWithoutItsClock) {
    Window.LinkTestState = LinkTestStage::Idle;
    Window.LinkTestTick = 1234;
    QTest::mouseClick(Window.ImageLink.Red, Qt::LeftButton);
    EXPECT_EQ(Window.LinkTestState, LinkTestStage::Settle);
    EXPECT_EQ(Window.LinkTestTick, 1234u);
    Window.ImageLink.ShowGreen();
    Window.LinkTestState = LinkTestStage::Idle;
    QTest::mouseClick(Window.ImageLink.Green, Qt::LeftButton);
    EXPECT_EQ(Window.LinkTestState, LinkTestStage::Settle);
}

TEST_F(TestTab, ResultsCopiedWithCrLf) {
    TFormBrnMain& w = Window;
    Feed("$SY=00481273");
    Feed("$TP=21.5");
    Feed("$CV=15320");
    Feed("$AC=3600,B=4095,S=2000");
    w.pmCopyText->trigger();
    const QString base = "S/N: 00481273\r\nT: 21.5 °C\r\nV: 15320 л\r\nU: 1.76 В\r\nU: 3.60 В";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), base);
    w.LabelGsm->setText("SIMGT20 R2.05");
    w.pmCopyText->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), base + "\r\nSIMGT20 R2.05");
}

TEST_F(TestTab, ResetRedsEveryCheckAndHidesTheVerdict) {
    TFormBrnMain& w = Window;
    for (CheckPictures* check :
         {&w.ImageGsm, &w.ImageBtn, &w.ImageVolume, &w.ImageSerNum, &w.ImageTmp, &w.ImageBat,
          &w.ImageSim, &w.ImageIon, &w.ImageLink}) {
        check->ShowGreen();
    }
    w.LabelOk->show();
    w.ResetBoardView();
    for (CheckPictures* check :
         {&w.ImageGsm, &w.ImageBtn, &w.ImageVolume, &w.ImageSerNum, &w.ImageTmp, &w.ImageBat,
          &w.ImageSim, &w.ImageIon, &w.ImageLink}) {
        EXPECT_FALSE(check->IsGreen()) << check->Red->objectName().toStdString();
    }
    EXPECT_TRUE(w.LabelOk->isHidden());
    EXPECT_EQ(w.PendingChecks, AllChecks);
}

} // namespace
} // namespace velt
