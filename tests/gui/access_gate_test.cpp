#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "storage/password_hash.h"
#include "ui/common/settings_access.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace velt {
namespace {

std::string WithPassword(const std::string& password) {
    return std::string(TempDataFolder::DeadLinkIni) + "Password=" + password + "\n";
}

// What the operator does in the password dialog, and whether the gate then opens.
struct GateCase {
    const char* Name;
    const char* Stored;
    std::function<void(QDialog*)> Operator;
    bool Opens;
};

// One character at a time, as typing does (QTest types ASCII only).
void Type(QDialog* dialog, const char* text) {
    QLineEdit* edit = dialog->findChild<QLineEdit*>("Edit1");
    for (const QChar c : QString::fromUtf8(text)) {
        edit->insert(QString(c));
    }
}

class AccessGate : public testing::TestWithParam<GateCase> {};

TEST_P(AccessGate, OpensOnlyForTheWholeStoredText) {
    TempDataFolder folder(WithPassword(GetParam().Stored));
    TFormBrnMain window;
    bool shown = false;
    OnNextModal([&](QDialog* dialog) {
        shown = true;
        GetParam().Operator(dialog);
        // A dialog still open after the operator's keys ends the attempt.
        if (dialog->isVisible()) {
            dialog->findChild<QPushButton*>("ButtonOK")->click();
        }
    });
    EXPECT_EQ(window.CheckAccess(), GetParam().Opens);
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(
    Gui, AccessGate,
    testing::Values(
        GateCase{"TypedExactly", "Секрет1", [](QDialog* d) { Type(d, "Секрет1"); }, true},
        GateCase{"OtherLetterCase", "Секрет1", [](QDialog* d) { Type(d, "секрет1"); }, false},
        GateCase{"TypingPastThePasswordStopsAtIt", "abc", [](QDialog* d) { Type(d, "abcdef"); },
                 true},
        GateCase{"PastedWithMore", "abc",
                 [](QDialog* d) { d->findChild<QLineEdit*>("Edit1")->setText("abcdef"); }, false},
        GateCase{"EnterRefuses", "abc",
                 [](QDialog* d) {
                     Type(d, "ab");
                     QTest::keyClick(d, Qt::Key_Return);
                 },
                 false},
        GateCase{"EscapeRefuses", "abc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
                 false},
        GateCase{"HandEditedBlanksCount", " abc", [](QDialog* d) { Type(d, "abc"); }, false},
        GateCase{"HandEditedBlanksTyped", " abc", [](QDialog* d) { Type(d, " abc"); }, true}),
    [](const testing::TestParamInfo<GateCase>& info) { return info.param.Name; });

TEST(AccessGateRun, NoPasswordOpensWithoutMarkingTheRun) {
    TempDataFolder folder;
    TFormBrnMain window;
    EXPECT_TRUE(window.CheckAccess());
    // A password set later is asked for.
    WriteIniText(SetupSection, "Password", "abc");
    OnNextModal([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_FALSE(window.CheckAccess());
}

TEST(AccessGateRun, StaysOpenForTheRunAfterOneSuccess) {
    TempDataFolder folder(WithPassword("abc"));
    TFormBrnMain window;
    OnNextModal([](QDialog* d) { Type(d, "abc"); });
    ASSERT_TRUE(window.CheckAccess());
    WriteIniText(SetupSection, "Password", "changed");
    EXPECT_TRUE(window.CheckAccess()); // no dialog: a modal one would block here
}

// A plain password from an older settings file opens the gate and leaves the file as
// its hash at the next save (the window saves as it goes).
TEST(AccessGateRun, OldPlainPasswordAcceptedAndReplacedByItsHash) {
    TempDataFolder folder(WithPassword("Секрет1"));
    {
        TFormBrnMain window;
        OnNextModal([](QDialog* d) { Type(d, "Секрет1"); });
        EXPECT_TRUE(window.CheckAccess());
    }
    EXPECT_EQ(folder.IniText().find("Секрет1"), std::string::npos);
    TFormBrnMain window;
    const std::string stored = SetupText("Password", QString()).toStdString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(PasswordMatches(stored, "Секрет1"));
    OnNextModal([](QDialog* d) {
        Type(d, "Секрет2");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(window.CheckAccess());
}

} // namespace
} // namespace velt
