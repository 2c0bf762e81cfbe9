/*
 * Tests the small dialogs: the message box's countdown, the information and error boxes, the
 * yes/no and text-input dialogs and the remembered placement. A modal dialog is driven by
 * registering a script with OnNextModal before the call that opens it; the script reads the dialog
 * and then closes it, so the opening call returns to the test.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "storage/app_folders.h"
#include "ui/common/form_placement.h"
#include "ui/dialogs/form_inp_text.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace velt {
namespace {

struct MessageCase {
    uint32_t TimeMs;
    // The tick at which the dialog is expected to close, counted from 1.
    int ClosesAtTick; // 0 = still open after many ticks
};

class MessageTimer : public testing::TestWithParam<MessageCase> {};

// The cases fit a countdown of 100 ms per tick that closes only on landing exactly on zero: 2000
// closes at tick 20 and 100 at tick 1, but 150 goes 50 and then past zero, and 0 never counts
// down.
TEST_P(MessageTimer, ClosesOnlyWhenTheCountdownMeetsZero) {
    TFormMessage dialog(nullptr);
    dialog.SetTimeLeft(GetParam().TimeMs);
    dialog.show();
    // 5000 ticks stand for "never" for the cases that must stay open.
    const int ticks = GetParam().ClosesAtTick ? GetParam().ClosesAtTick : 5000;
    for (int tick = 1; tick <= ticks; ++tick) {
        // Checked before each tick, so a close on any tick before ClosesAtTick fails here.
        ASSERT_TRUE(dialog.isVisible()) << "closed early at tick " << tick;
        dialog.Timer1Timer();
    }
    EXPECT_EQ(dialog.isVisible(), GetParam().ClosesAtTick == 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MessageTimer,
                         testing::Values(MessageCase{2000, 20}, MessageCase{100, 1},
                                         MessageCase{150, 0}, MessageCase{0, 0},
                                         MessageCase{NoAutoClose, 0}));

struct Shown {
    QString Button;
    bool OwnTaskbarEntry = false;
    QString Caption;
    QString Text;
};

Shown ShowAndClose(const std::function<void()>& show) {
    Shown seen;
    OnNextModal([&seen](QDialog* dialog) {
        seen.Button = dialog->findChild<QPushButton*>("sBitBtn")->text();
        // Only the plain Qt::Window type gets a taskbar entry of its own; the dialog type does
        // not.
        seen.OwnTaskbarEntry = (dialog->windowFlags() & Qt::WindowType_Mask) == Qt::Window;
        seen.Caption = dialog->windowTitle();
        seen.Text = dialog->findChild<QLabel*>("Panel1")->text();
        // Closing the dialog is what lets show() return with seen already filled.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    show();
    return seen;
}

TEST(Dialogs, InfoAndErrorButtonsAndTaskbarEntry) {
    TempDataFolder folder;
    QWidget owner;
    // The information box has an owner and the error box has none, and the expectations differ
    // accordingly.
    const Shown info = ShowAndClose([&] { ShowInfo(&owner, "Успешно", "Внимание", 2000); });
    EXPECT_EQ(info.Button, QString::fromUtf8("  \xD0\x9EK")); // Cyrillic О, Latin K
    EXPECT_FALSE(info.OwnTaskbarEntry);
    EXPECT_EQ(info.Caption, "Внимание");
    EXPECT_EQ(info.Text, "Успешно");

    const Shown error = ShowAndClose([] { ShowError(nullptr, "Нет связи", "Ошибка"); });
    EXPECT_EQ(error.Button, "  Закрыть");
    EXPECT_TRUE(error.OwnTaskbarEntry);
}

TEST(Dialogs, AskYesNoIsTrueOnlyForYes) {
    // Return and the Ok button answer yes; Escape, Cancel and closing the window all answer no.
    const std::vector<std::pair<std::function<void(QDialog*)>, bool>> cases = {
        {[](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {[](QDialog* d) { d->findChild<QPushButton*>("sBitBtnOk")->click(); }, true},
        {[](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {[](QDialog* d) { d->findChild<QPushButton*>("sBitBtnCancel")->click(); }, false},
        {[](QDialog* d) { d->close(); }, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        OnNextModal(cases[i].first);
        EXPECT_EQ(AskYesNo(nullptr, "Записать?", "Внимание"), cases[i].second) << "case " << i;
    }
}

TEST(Dialogs, YesButtonTakesTheSmallerHalf) {
    TFormOkDialog dialog(nullptr);
    dialog.resize(475, 198);
    dialog.show();
    // 475 is split as 237 + 238: Ok gets the floor of the half and Cancel gets the odd pixel.
    EXPECT_EQ(Child<QPushButton>(&dialog, "sBitBtnOk")->width(), 237);
    EXPECT_EQ(Child<QPushButton>(&dialog, "sBitBtnCancel")->width(), 238);
}

TEST(Dialogs, InputTextReturnsTheTextOnlyWhenConfirmed) {
    QString text = "old";
    OnNextModal([](QDialog* d) {
        d->findChild<QLineEdit*>("Edit1")->setText("new");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // The text typed before Escape must not reach the caller's variable.
    EXPECT_FALSE(InputText(nullptr, "Изменение названия", "Введите", text));
    EXPECT_EQ(text, "old");

    OnNextModal([](QDialog* d) {
        auto* edit = d->findChild<QLineEdit*>("Edit1");
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // Confirming an empty field still counts as confirmed and clears the text.
    EXPECT_TRUE(InputText(nullptr, "Изменение названия", "Введите", text));
    EXPECT_EQ(text, "");

    text = "x";
    OnNextModal([](QDialog* d) {
        auto* edit = d->findChild<QLineEdit*>("Edit1");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // The field starts with the caller's "x"; the typed text is appended untrimmed, giving "x
        // 12 ".
        QTest::keyClicks(edit, " 12 ");
        d->findChild<QPushButton*>("sBitBtn")->click();
    });
    EXPECT_TRUE(InputText(nullptr, "Пароль", "Введите", text, QChar('*')));
    EXPECT_EQ(text, "x 12 ");
}

TEST(Dialogs, PlacementIsRememberedAndKeptOnTheDesktop) {
    // Left=3000000 lies beyond any screen, so restoring must pull the dialog back to x 0.
    TempDataFolder folder("[FormOkDialog]\nLeft=3000000\nTop=20\nWidth=500\nHeight=210\n");
    OpenSettings("VeltMaster.ini");
    {
        TFormOkDialog dialog(nullptr);
        RestoreFormPlacement(dialog);
        EXPECT_EQ(dialog.x(), 0); // the monitor it was on is gone
        EXPECT_EQ(dialog.y(), 20);
        EXPECT_EQ(dialog.size(), QSize(500, 210));
        dialog.move(30, 40);
        dialog.resize(480, 200);
        // Saved inside the block, before CloseSettings writes the file, whose lines end in CR LF.
        SaveFormPlacement(dialog);
    }
    CloseSettings();
    const std::string ini = folder.IniText();
    EXPECT_NE(ini.find("Left=30\r\nTop=40\r\nWidth=480\r\nHeight=200"), std::string::npos) << ini;
}

} // namespace
} // namespace velt
