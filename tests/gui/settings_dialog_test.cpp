// The settings dialog alone on a fresh settings store: which keys it writes, when it
// saves, and how it fills its lists.
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "link/process_state.h"
#include "storage/app_folders.h"
#include "storage/password_hash.h"
#include "transport/local_interfaces.h"
#include "ui/designer/label_templates_page.h"
#include "ui/dialogs/form_setup.h"
#include "ui/dialogs/skin_manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <optional>

namespace velt {
namespace {

// The device in force is one the system does not list, so it is appended to the list.
constexpr const char* DeadDevice = "/nonexistent/ttyVELT";

// What the settings file on the disk holds now, not what the store holds in memory.
std::optional<std::string> OnDisk(const TempDataFolder& folder, const char* section,
                                  const char* key) {
    // A fresh TFastIniFile is read on every call, so the result shows only what the dialog has
    // already flushed to the file, never values still waiting in the in-memory store.
    const TFastIniFile file(folder.IniPath().toStdString());
    // An absent key gives nullopt, which differs from a key present with an empty value; for
    // example, FIO is nullopt before the close and "" after it.
    if (!file.ValueExists(section, key)) {
        return std::nullopt;
    }
    return file.ReadString(section, key, "");
}

// Each test gets a new data folder, an opened settings store and a shown dialog. The dialog is
// built only after the store holds the preset text, so its controls start from those values.
class SettingsDialog : public testing::Test {
protected:
    // The setup lines are appended after the preset text with no section header. The tests read
    // them back under SETUP, for example "Password=old\n", so they rely on the preset text ending
    // in that section.
    explicit SettingsDialog(const std::string& setup = "")
        : Folder(std::string(TempDataFolder::DeadLinkIni) + setup) {
        // Folder is a member, so it is built before this body runs, and the store opens on a file
        // that already exists.
        OpenSettings("VeltMaster.ini");
        SetLocalNetInterface(SetupText("LocalNetInterface", "0.0.0.0"));
        // The flag is cleared so that DebugSwitchSetsTheFlagForTheNextWorker sees a value set by
        // this dialog and not one left over from an earlier test.
        DebugFlag() = false;
        Dialog = std::make_unique<TFormSetup>(Skins);
        Dialog->show();
    }
    // The dialog is destroyed before the store closes, so the store stays open for as long as the
    // dialog exists.
    ~SettingsDialog() override {
        Dialog.reset();
        CloseSettings();
    }
    // This reads the in-memory store, unlike Saved, which reads the disk. PasswordEntry depends on
    // the difference between the two.
    static std::string SetupText(const char* key, const char* def) {
        return SettingsIni()->ReadString("SETUP", key, def);
    }
    // Values come from the SETUP section of the file on disk.
    std::optional<std::string> Saved(const char* key) const { return OnDisk(Folder, "SETUP", key); }
    // The dialog's control by its object name.
    template <typename T> T* Control(const char* name) const {
        return Child<T>(Dialog.get(), name);
    }

    TempDataFolder Folder;
    TSkinManager Skins;
    std::unique_ptr<TFormSetup> Dialog;
};

// The expected titles are kept exactly, including their leading and trailing blanks, because
// tabText is compared character for character.
TEST_F(SettingsDialog, PagesAndTheirControlsAsTheOperatorKnowsThem) {
    TFormSetup& d = *Dialog;
    EXPECT_EQ(d.windowTitle(), "Настройки программы");
    EXPECT_EQ(d.font().family(), "Arial");
    EXPECT_EQ(d.font().pixelSize(), 13);
    const std::vector<std::pair<const char*, const char*>> pages = {
        {"TabSheetPascal", " Подключение "},   {"TabSheetSafety", " Основные  "},
        {"TabSheetLabel", " Этикетка "},       {"TabSheetSkin", " Оформление "},
        {"TabSheetSerNum", "Серийные номера"},
    };
    auto* pageControl = Control<QTabWidget>("PageControl1");
    ASSERT_EQ(pageControl->count(), static_cast<int>(pages.size()));
    for (int i = 0; i < pageControl->count(); ++i) {
        EXPECT_EQ(pageControl->widget(i)->objectName().toStdString(), pages[i].first);
        EXPECT_EQ(pageControl->tabText(i).toStdString(), pages[i].second);
    }
    // The first tab is open when the dialog starts. The link sub-page starts on the serial page,
    // which matches a preset whose link is not TCP.
    EXPECT_EQ(pageControl->currentWidget(), Control<QWidget>("TabSheetPascal"));
    EXPECT_NE(Control<QWidget>("TabSheetLabel")->findChild<TLabelTemplatesPage*>(), nullptr);
    EXPECT_EQ(Control<QTabWidget>("PageControl2")->currentWidget(),
              Control<QWidget>("TabSheet2Com"));
    auto* timeOut = Control<QSpinBox>("UpDownTimeOut");
    EXPECT_EQ(timeOut->minimum(), 50);
    EXPECT_EQ(timeOut->maximum(), 5000);
    EXPECT_EQ(timeOut->value(), 200);
    // The spin box's own line edit is the control named EditTimeOut, so both names refer to one
    // value.
    EXPECT_EQ(timeOut->findChild<QLineEdit*>(), Control<QLineEdit>("EditTimeOut"));
    EXPECT_EQ(Control<QLineEdit>("EditTcpAdr")->text(), "192.168.1.200");
    EXPECT_EQ(Control<QLineEdit>("EditTcpPort")->text(), "4001");
    EXPECT_EQ(Control<QLineEdit>("EditStendNum")->text(), "1");
    EXPECT_TRUE(Control<QCheckBox>("CheckBoxAutoDisconnect")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("CheckBoxAutoPrint")->isHidden());
    EXPECT_EQ(Control<QCheckBox>("CheckBoxDebug")->text(), " Отладочная информация (velt.log)");
    auto* password = Control<QLineEdit>("EditPassword");
    auto* showPassword = Control<QCheckBox>("CheckBoxPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Each click toggles the echo mode. Two clicks bring the field back to masked.
    showPassword->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    showPassword->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The device in force is missing from the system's list. It is appended to the list and then
    // selected, so the current item is that device.
    EXPECT_EQ(Control<QListWidget>("ListBoxCom")->currentItem()->text(), DeadDevice);
    EXPECT_EQ(Control<QLineEdit>("EditServerUrl")->text(), "https://127.0.0.1:8443");
}

// A close with nothing changed writes the keys the close owns. Keys that are stored only when
// their control changes must stay absent.
TEST_F(SettingsDialog, UntouchedCloseWritesTheCloseKeysButNoConnectionKey) {
    // Without this check, the later test for "" could pass on a value that was already there.
    ASSERT_FALSE(Saved("FIO"));
    Control<QPushButton>("ButtonClose")->click();
    // A result of 1 is QDialog::Accepted, so the close accepts the dialog.
    EXPECT_EQ(Dialog->result(), 1);
    EXPECT_EQ(Saved("FIO"), "");
    EXPECT_EQ(Saved("StendNum"), "1");
    EXPECT_EQ(Saved("AutoPrint"), "0");
    EXPECT_EQ(Saved("AutoDisconnect"), "1");
    EXPECT_EQ(Saved("SelfCheckAtStart"), "0");
    // The window geometry is written to a section of its own, so it is checked with OnDisk rather
    // than Saved.
    EXPECT_TRUE(OnDisk(Folder, "FormSetup", "Width"));
    // The device in force is written even though nothing was touched, while every key in the loop
    // below stays unwritten.
    EXPECT_EQ(Saved("ComDevice"), DeadDevice);
    for (const char* key :
         {"ComPort", "TcpAdr", "TcpPort", "UseTcp", "TimeOut", "Debug", "LocalNetInterface",
          "Password", "ServerUrl", "ServerUser", "ServerPassword", "ServerCaFile"}) {
        EXPECT_FALSE(Saved(key)) << key;
    }
}

// No device named means the link's automatic adapter choice: the dialog shows none
// chosen and an untouched close keeps it that way.
TEST(SettingsDialogAutomaticDevice, NoDeviceNamedStaysUnnamed) {
    // This preset has UseTcp=0 and no ComDevice key at all.
    TempDataFolder folder("[SETUP]\nUseTcp=0\n");
    OpenSettings("VeltMaster.ini");
    TSkinManager skins;
    {
        // The dialog lives in an inner scope, so it is destroyed before the disk is read and
        // before the store closes.
        TFormSetup dialog(skins);
        dialog.show();
        EXPECT_EQ(Child<QListWidget>(&dialog, "ListBoxCom")->currentItem(), nullptr);
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "EditComDevice")->text().isEmpty());
        Child<QPushButton>(&dialog, "ButtonClose")->click();
    }
    // No empty ComDevice is written, so the automatic choice survives the close.
    EXPECT_FALSE(OnDisk(folder, "SETUP", "ComDevice"));
    CloseSettings();
}

// Each connection control stores its setting the moment it changes or is left, and the
// file is saved at once.
struct ConnectionCase {
    // This string becomes the parameterized test's name suffix.
    const char* Name;
    // This runs the operator's action against the live dialog.
    std::function<void(TFormSetup&)> Operator;
    const char* Key;
    // This is the exact text expected in the file straight after the action, with no close in
    // between.
    const char* Stored;
};

class ConnectionControls : public SettingsDialog,
                           public testing::WithParamInterface<ConnectionCase> {};

// The disk is checked right after the action and no close happens, so each case proves the value
// was saved at once.
TEST_P(ConnectionControls, StoreAndSaveAtOnce) {
    GetParam().Operator(*Dialog);
    EXPECT_EQ(Saved(GetParam().Key), GetParam().Stored);
}

// QLineEdit::setText does not emit editingFinished, so the signal is emitted here by hand to stand
// in for Return or loss of focus.
void Edit(QLineEdit* edit, const char* text) {
    edit->setText(QString::fromUtf8(text));
    emit edit->editingFinished();
}

void Edit(TFormSetup& d, const char* name, const char* text) {
    Edit(Child<QLineEdit>(&d, name), text);
}

// Worked cases follow. For the port, " 5000x" gives 5000, because the leading blank is skipped and
// digits are read up to the first non-digit, while "abc" gives 0. For the timeout, the spin box
// clamps to 50..5000, so 9999 is stored as 5000 and 10 as 50. For the device, "/dev/pts/77" also
// stores its trailing number 77 as ComPort. Page index 1 is the TCP page, so switching to it
// stores UseTcp=1.
INSTANTIATE_TEST_SUITE_P(
    Gui, ConnectionControls,
    testing::Values(
        ConnectionCase{
            "TcpPage",
            [](TFormSetup& d) { Child<QTabWidget>(&d, "PageControl2")->setCurrentIndex(1); },
            "UseTcp", "1"},
        ConnectionCase{"TcpAddress", [](TFormSetup& d) { Edit(d, "EditTcpAdr", "10.0.0.7"); },
                       "TcpAdr", "10.0.0.7"},
        ConnectionCase{"TcpPortLeadingDigits",
                       [](TFormSetup& d) { Edit(d, "EditTcpPort", " 5000x"); }, "TcpPort", "5000"},
        ConnectionCase{"TcpPortNotANumber", [](TFormSetup& d) { Edit(d, "EditTcpPort", "abc"); },
                       "TcpPort", "0"},
        ConnectionCase{"TimeOut",
                       [](TFormSetup& d) { Child<QSpinBox>(&d, "UpDownTimeOut")->setValue(1000); },
                       "TimeOut", "1000"},
        ConnectionCase{"TimeOutAboveTheRange",
                       [](TFormSetup& d) { Child<QSpinBox>(&d, "UpDownTimeOut")->setValue(9999); },
                       "TimeOut", "5000"},
        ConnectionCase{"TimeOutBelowTheRange",
                       [](TFormSetup& d) { Child<QSpinBox>(&d, "UpDownTimeOut")->setValue(10); },
                       "TimeOut", "50"},
        ConnectionCase{"Debug",
                       [](TFormSetup& d) { Child<QCheckBox>(&d, "CheckBoxDebug")->click(); },
                       "Debug", "1"},
        ConnectionCase{"TypedDevice",
                       [](TFormSetup& d) { Edit(d, "EditComDevice", "/dev/pts/77"); }, "ComDevice",
                       "/dev/pts/77"},
        ConnectionCase{"TypedDeviceKeepsItsNumberAsComPort",
                       [](TFormSetup& d) { Edit(d, "EditComDevice", "/dev/pts/77"); }, "ComPort",
                       "77"}),
    [](const testing::TestParamInfo<ConnectionCase>& info) { return info.param.Name; });

// The flag is read with load(), the same value a worker started later would see. The click alone
// sets it, with no close.
TEST_F(SettingsDialog, DebugSwitchSetsTheFlagForTheNextWorker) {
    Control<QCheckBox>("CheckBoxDebug")->click();
    EXPECT_TRUE(DebugFlag().load());
}

// The typed device goes in first, so that choosing list row 0 has to replace it both on disk and
// in the edit.
TEST_F(SettingsDialog, ChoosingAListedDeviceStoresIt) {
    Edit(Control<QLineEdit>("EditComDevice"), "/dev/pts/77");
    auto* ports = Control<QListWidget>("ListBoxCom");
    ports->setCurrentRow(0);
    const std::string first = ports->item(0)->text().toStdString();
    EXPECT_EQ(Saved("ComDevice"), first);
    EXPECT_EQ(Control<QLineEdit>("EditComDevice")->text().toStdString(), first);
}

// The window runs the bench's self-check at start when the box is checked.
class SelfCheckAtStartSet : public SettingsDialog {
protected:
    // The appended line puts SelfCheckAtStart=1 into SETUP before the dialog opens.
    SelfCheckAtStartSet() : SettingsDialog("SelfCheckAtStart=1\n") {}
};

// The box starts checked from the stored value. The click clears it, and the close writes 0.
TEST_F(SelfCheckAtStartSet, ShownAndStoredByTheClose) {
    auto* box = Control<QCheckBox>("CheckBoxSelfCheckAtStart");
    EXPECT_TRUE(box->isChecked());
    box->click();
    Control<QPushButton>("ButtonClose")->click();
    EXPECT_EQ(Saved("SelfCheckAtStart"), "0");
}

// Leaving a control by moving the focus, as the operator does, stores it too.
TEST_F(SettingsDialog, LeavingAnEditStoresIt) {
    // Focus events come only to an active window, so without this step the focus move below would
    // not leave the edit.
    Dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    // The TCP sub-page is shown so that its edits are visible and can take focus.
    Control<QTabWidget>("PageControl2")->setCurrentWidget(Control<QWidget>("TabSheet2Tcp"));
    auto* port = Control<QLineEdit>("EditTcpPort");
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, "4100");
    // Typing alone stores nothing. The value waits until the edit is left.
    EXPECT_EQ(Saved("TcpPort"), std::nullopt);
    // Moving the focus away ends the editing, and the port reaches the disk at once.
    Control<QLineEdit>("EditTcpAdr")->setFocus();
    EXPECT_EQ(Saved("TcpPort"), "4100");
}

// The password is trimmed of blanks and control characters and kept as its hash; on its
// own it waits for the close to reach the disk.
struct PasswordCase {
    // This is the gtest name suffix for the case.
    const char* Name;
    // This is the text placed in the edit, which may carry blanks and control characters.
    const char* Typed;
    // This is the password expected after trimming, where empty means no password.
    const char* Stored;
};

class PasswordEntry : public SettingsDialog, public testing::WithParamInterface<PasswordCase> {
protected:
    // With "old" on disk, any change that appears there can be told apart from one that stays only
    // in memory.
    PasswordEntry() : SettingsDialog("Password=old\n") {}
};

// The hash of `password`, or empty for no password; never the password itself.
void ExpectKeptAs(const std::optional<std::string>& value, const std::string& password,
                  const TempDataFolder& folder) {
    // The key must exist at all. An absent key fails here rather than passing as empty.
    ASSERT_TRUE(value);
    // An empty password is stored as an empty value. The find below is skipped here, because
    // finding an empty string always succeeds at position 0.
    if (password.empty()) {
        EXPECT_EQ(*value, "");
        return;
    }
    EXPECT_TRUE(IsPasswordHash(*value)) << *value;
    EXPECT_TRUE(PasswordMatches(*value, password));
    // The plain password must not appear anywhere in the settings file.
    EXPECT_EQ(folder.IniText().find(password), std::string::npos);
}

// Finishing the edit updates the store in memory at once, but the disk keeps "old" until the close
// writes it.
TEST_P(PasswordEntry, StoredTrimmedAndSavedByTheClose) {
    Edit(Control<QLineEdit>("EditPassword"), GetParam().Typed);
    ExpectKeptAs(SetupText("Password", "?"), GetParam().Stored, Folder);
    EXPECT_EQ(Saved("Password"), "old");
    Control<QPushButton>("ButtonClose")->click();
    ExpectKeptAs(Saved("Password"), GetParam().Stored, Folder);
}

// No editingFinished is sent here, so the close alone has to pick up the text and trim and hash
// it.
TEST_P(PasswordEntry, TypedThenClosedAtOnce) {
    Control<QLineEdit>("EditPassword")->setText(QString::fromUtf8(GetParam().Typed));
    Control<QPushButton>("ButtonClose")->click();
    ExpectKeptAs(Saved("Password"), GetParam().Stored, Folder);
}

// The hash in force stands in the edit, masked even with "Показать"; an untouched close
// keeps it, and the first key typed over it begins a new password.
class StoredPasswordHash : public SettingsDialog {
protected:
    // The store starts with a real hash of "old", so the edit shows that hash.
    StoredPasswordHash() : SettingsDialog("Password=" + HashPassword("old") + "\n") {}
};

// Even after the show-password click the field stays masked, and an untouched close writes back
// the same hash unchanged.
TEST_F(StoredPasswordHash, KeptUntouchedAndNeverShown) {
    const std::string stored = SetupText("Password", "?");
    Control<QCheckBox>("CheckBoxPassword")->click();
    EXPECT_EQ(Control<QLineEdit>("EditPassword")->echoMode(), QLineEdit::Password);
    Control<QPushButton>("ButtonClose")->click();
    EXPECT_EQ(Saved("Password"), stored);
}

// end(false) moves the cursor to the end without selecting anything. Even so, the first key
// replaces the whole hash instead of appending to it, and with show-password on, the new text is
// shown in the clear.
TEST_F(StoredPasswordHash, TypingOverItBeginsANewPassword) {
    auto* edit = Control<QLineEdit>("EditPassword");
    Control<QCheckBox>("CheckBoxPassword")->click();
    edit->end(false);
    QTest::keyClicks(edit, "new");
    EXPECT_EQ(edit->text(), "new");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    Control<QPushButton>("ButtonClose")->click();
    ExpectKeptAs(Saved("Password"), "new", Folder);
}

// Typed over the whole hash selected, even with the letter the hash begins with.
TEST_F(StoredPasswordHash, TypingOverItAllSelectedKeepsEveryLetter) {
    auto* edit = Control<QLineEdit>("EditPassword");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "parol");
    EXPECT_EQ(edit->text(), "parol");
    Control<QPushButton>("ButtonClose")->click();
    ExpectKeptAs(Saved("Password"), "parol", Folder);
}

// A single backspace at the end clears the whole hash, not just its last character, so the close
// stores no password.
TEST_F(StoredPasswordHash, BackspaceOverItClearsThePassword) {
    auto* edit = Control<QLineEdit>("EditPassword");
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "");
    Control<QPushButton>("ButtonClose")->click();
    EXPECT_EQ(Saved("Password"), "");
}

// Worked cases: blanks only and empty both give no password. In " \tСекрет 1 \r\n" the outer
// blank, tab, CR and LF are stripped but the inner space is kept, giving "Секрет 1". Letter case
// is never changed.
INSTANTIATE_TEST_SUITE_P(Gui, PasswordEntry,
                         testing::Values(PasswordCase{"Blanks", "   ", ""},
                                         PasswordCase{"Empty", "", ""},
                                         PasswordCase{"Padded", " \tСекрет 1 \r\n", "Секрет 1"},
                                         PasswordCase{"LetterCaseKept", "AbC", "AbC"}),
                         [](const testing::TestParamInfo<PasswordCase>& info) {
                             return info.param.Name;
                         });

// setText sends no editingFinished, so these values reach the disk only because Escape still runs
// the storing that a close does.
TEST_F(SettingsDialog, EscapeClosesAndStillStoresWhatWasTyped) {
    Control<QLineEdit>("EditFIO")->setText("Иванов И.И.");
    Control<QLineEdit>("EditStendNum")->setText("7b");
    Control<QLineEdit>("EditTcpAdr")->setText("10.1.1.1");
    QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Saved("FIO"), "Иванов И.И.");
    // Only the leading digits of "7b" are kept, giving 7.
    EXPECT_EQ(Saved("StendNum"), "7");
    EXPECT_EQ(Saved("TcpAdr"), "10.1.1.1");
}

// The two untouched server fields must stay absent even though the close writes the ones that
// changed.
TEST_F(SettingsDialog, ServerFieldsAreWrittenOnlyWhenChanged) {
    Control<QLineEdit>("EditServerUser")->setText("bench7");
    Control<QLineEdit>("EditServerCaFile")->setText("/etc/velt/ca.pem");
    Control<QPushButton>("ButtonClose")->click();
    EXPECT_EQ(Saved("ServerUser"), "bench7");
    EXPECT_EQ(Saved("ServerCaFile"), "/etc/velt/ca.pem");
    EXPECT_FALSE(Saved("ServerUrl"));
    EXPECT_FALSE(Saved("ServerPassword"));
}

} // namespace

// Stands in for the desktop's file browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // This holds the last URL handed to Open, and stays empty if nothing was opened.
    QUrl Opened;
public slots:
    // QDesktopServices calls the handler by its slot name, which is why this is a slot and the
    // class has Q_OBJECT, with the moc output included at the end.
    void Open(const QUrl& url) { Opened = url; }
};

namespace {

TEST_F(SettingsDialog, OpenFolderButtonOpensTheDataFolder) {
    UrlCatcher catcher;
    // Every file: URL now goes to the catcher instead of the desktop's file browser.
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    Control<QPushButton>("ButtonOpenDir")->click();
    // The handler is removed before the catcher goes out of scope.
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(catcher.Opened, QUrl::fromLocalFile(QString::fromStdString(DataFolder())));
}

// "0.0.0.0" first, then the machine's addresses less 0 and the loopback address.
TEST_F(SettingsDialog, InterfaceListOffersAnyThenThisMachinesAddresses) {
    // The expected list is built from the same LocalAddresses call and the same filter, so the
    // test follows whatever addresses this machine has.
    QStringList expected{"0.0.0.0"};
    for (const uint32_t address : LocalAddresses(20)) {
        const QString text = QString::fromStdString(AddressText(address));
        if (address != 0 && text != "127.0.0.1") {
            expected << text;
        }
    }
    QStringList shown;
    auto* interfaces = Control<QComboBox>("LocalNetInterfaceCB");
    for (int i = 0; i < interfaces->count(); ++i) {
        shown << interfaces->itemText(i);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(interfaces->currentText(), "0.0.0.0");
}

class StoredInterfaceGone : public SettingsDialog {
protected:
    StoredInterfaceGone() : SettingsDialog("LocalNetInterface=10.255.254.253\n") {}
};

// An address the PC no longer has stays in force until the operator picks another.
TEST_F(StoredInterfaceGone, StaysChosenUntilTheOperatorPicksAnother) {
    // The stored address is shown as current even though the machine does not list it.
    EXPECT_EQ(Control<QComboBox>("LocalNetInterfaceCB")->currentText(), "10.255.254.253");
    Control<QPushButton>("ButtonClose")->click();
    EXPECT_EQ(Saved("LocalNetInterface"), "10.255.254.253");
    // The close both writes the address and keeps it in force for the link.
    EXPECT_EQ(LocalNetInterface(), "10.255.254.253");
}

TEST_F(StoredInterfaceGone, PickingAnyStoresItAtOnce) {
    Control<QComboBox>("LocalNetInterfaceCB")->setCurrentIndex(0);
    EXPECT_EQ(Saved("LocalNetInterface"), "0.0.0.0");
    EXPECT_EQ(LocalNetInterface(), "0.0.0.0");
}

} // namespace
} // namespace velt

#include "settings_dialog_test.moc"
