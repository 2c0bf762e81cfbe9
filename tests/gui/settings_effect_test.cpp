// The settings dialog opened from the main window: when its settings take effect, and
// the skins.
#include <gtest/gtest.h>

#include "board/board_simulator.h"
#include "gui_fixture.h"
#include "link/brn_thread.h"
#include "ui/common/settings_access.h"
#include "ui/dialogs/form_setup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace velt {
namespace {

// This is the upper bound, in milliseconds, for waits on the link worker.
constexpr int WaitMs = 10000;

// Runs `operate` on the settings dialog that the menu item opens, then closes it.
void InSettingsDialog(TFormBrnMain& window, std::function<void(TFormSetup&)> operate) {
    // This stays false unless the callback ran, which catches a menu action that opened no dialog.
    bool shown = false;
    // The callback is registered before the trigger, so it runs on the dialog the menu opens next.
    OnNextModal([&](QDialog* dialog) {
        auto* setup = qobject_cast<TFormSetup*>(dialog);
        // A failed ASSERT inside the lambda returns from the lambda only. The test itself goes on
        // and fails on the missing checks.
        ASSERT_NE(setup, nullptr);
        shown = true;
        operate(*setup);
        // The callback closes the dialog itself, so every use goes through the close's storing.
        Child<QPushButton>(setup, "ButtonClose")->click();
    });
    // mSetup is the main window's menu action that opens the settings dialog.
    Child<QAction>(&window, "mSetup")->trigger();
    EXPECT_TRUE(shown);
}

// setText alone does not emit editingFinished, so the signal is sent by hand to make the link
// edits store at once.
void Edit(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    emit edit->editingFinished();
}

TEST(SettingsEffect, LinkSettingsReachTheBoardAtTheNextStart) {
    BoardOptions options;
    options.IdleTimeoutS = 0;
    BoardSimulator board(options);
    std::string error;
    // Port 0 lets the system choose a free port, which is read back below with board.Port().
    ASSERT_TRUE(board.ListenTcp(0, &error)) << error;
    TempDataFolder folder;

    auto window = std::make_unique<TFormBrnMain>();
    window->show();
    InSettingsDialog(*window, [&](TFormSetup& d) {
        // Index 1 is the TCP page. Choosing it stores UseTcp=1.
        Child<QTabWidget>(&d, "PageControl2")->setCurrentIndex(1);
        Edit(Child<QLineEdit>(&d, "EditTcpAdr"), "127.0.0.1");
        Edit(Child<QLineEdit>(&d, "EditTcpPort"), QString::number(board.Port()));
    });
    // The first window goes away before the second is built, so the next start reads the stored
    // address and port.
    window.reset();

    window = std::make_unique<TFormBrnMain>();
    window->show();
    // The worker of the new window must reach the board within WaitMs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Worker()->Ready(); }, WaitMs));
}

TEST(SettingsEffect, PasswordOperatorAndBenchTakeEffectAtOnce) {
    TempDataFolder folder;
    TFormBrnMain window;
    InSettingsDialog(window, [](TFormSetup& d) {
        // " abc " is stored trimmed as "abc", and that is the password the access check below
        // accepts.
        Child<QLineEdit>(&d, "EditPassword")->setText(" abc ");
        Child<QLineEdit>(&d, "EditFIO")->setText("Петров П.П.");
        Child<QLineEdit>(&d, "EditStendNum")->setText("12");
    });
    // What the verdict reads each time it is recorded.
    EXPECT_EQ(SetupText("FIO", QString()), "Петров П.П.");
    // The operator name and the bench number are readable from the store as soon as the dialog
    // closes.
    EXPECT_EQ(SetupInt("StendNum", 1), 12);

    bool asked = false;
    // The next modal dialog is the password prompt. Its edit receives the trimmed password.
    OnNextModal([&](QDialog* dialog) {
        asked = true;
        dialog->findChild<QLineEdit*>("Edit1")->setText("abc");
    });
    // The access check asks for the password and accepts "abc".
    EXPECT_TRUE(window.CheckAccess());
    EXPECT_TRUE(asked);

    // Cleared again: a gate already passed stays open, and no password is stored.
    InSettingsDialog(window,
                     [](TFormSetup& d) { Child<QLineEdit>(&d, "EditPassword")->setText("   "); });
    // Blanks only are stored as an empty value, with no password at all.
    EXPECT_EQ(SetupText("Password", "?"), "");
}

// Skins: the stored one at start, the page's choice at once, both saved at close.
class Skins : public testing::Test {
protected:
    // Two skin files are written into the temporary skin directory. The settings name that
    // directory under [Skin], and the caller's SkinName line, if any, follows it in the same
    // section.
    std::unique_ptr<TempDataFolder> Start(const std::string& skin) {
        QFile own(SkinDir.filePath("Моя.qss"));
        EXPECT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("QWidget { color: #123456; }");
        own.close();
        // Named like a compiled-in skin: listed once, the compiled-in one in force.
        QFile twin(SkinDir.filePath("Graphite (internal).qss"));
        EXPECT_TRUE(twin.open(QIODevice::WriteOnly));
        twin.write("QWidget { color: #654321; }");
        twin.close();
        return std::make_unique<TempDataFolder>(std::string(TempDataFolder::DeadLinkIni) +
                                                "[Skin]\nSkinDir=" + SkinDir.path().toStdString() +
                                                "\n" + skin);
    }
    // The temporary directory lives as long as the fixture, which outlives each window that reads
    // it.
    QTemporaryDir SkinDir;
};

TEST_F(Skins, PageListsThemAndAppliesAChoiceAtOnce) {
    auto folder = Start("");
    {
        TFormBrnMain window;
        // With no SkinName stored, "Ubuntu (internal)" is in force at start.
        EXPECT_TRUE(qApp->styleSheet().contains("Ubuntu (internal)"));
        InSettingsDialog(window, [](TFormSetup& d) {
            QStringList names;
            auto* skins = Child<QListWidget>(&d, "sSkinSelector1");
            for (int i = 0; i < skins->count(); ++i) {
                names << skins->item(i)->text();
            }
            // The compiled-in skins come first and the folder's own file after them. The twin file
            // adds no second "Graphite (internal)".
            EXPECT_EQ(names, (QStringList{"Ubuntu (internal)", "Daylight (internal)",
                                          "Graphite (internal)", "Моя"}));
            EXPECT_EQ(skins->currentItem()->text(), "Ubuntu (internal)");
            // Row 3 is "Моя". Its sheet is applied at once, and its color is the proof.
            skins->setCurrentRow(3);
            EXPECT_TRUE(qApp->styleSheet().contains("#123456"));
            skins->setCurrentRow(2);
            EXPECT_TRUE(qApp->styleSheet().contains("Graphite (internal)"));
            // The compiled-in Graphite is in force, not the same-named file with its other color.
            EXPECT_FALSE(qApp->styleSheet().contains("#654321"));
        });
    }
    // The window is gone by now, so the file holds what its close saved.
    const std::string ini = folder->IniText();
    EXPECT_NE(ini.find("SkinName=Graphite (internal)"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SkinDir=" + SkinDir.path().toStdString()), std::string::npos) << ini;
}

struct StartCase {
    const char* Name;
    // This is the SkinName written before the window starts.
    const char* Stored;
    // This is text the application style sheet must contain after the start.
    const char* SheetHolds;
};

class SkinAtStart : public Skins, public testing::WithParamInterface<StartCase> {};

TEST_P(SkinAtStart, StoredNameDecides) {
    auto folder = Start(std::string("SkinName=") + GetParam().Stored + "\n");
    {
        TFormBrnMain window;
        EXPECT_TRUE(qApp->styleSheet().contains(GetParam().SheetHolds));
    }
    // An unknown name is kept, so that a skin file missing for a while is not forgotten.
    EXPECT_NE(folder->IniText().find(std::string("SkinName=") + GetParam().Stored),
              std::string::npos);
}

// The unknown name falls back to "Ubuntu (internal)" for the sheet, while its stored name stays
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Gui, SkinAtStart,
    testing::Values(StartCase{"CompiledIn", "Daylight (internal)", "Daylight (internal)"},
                    StartCase{"Own", "Моя", "#123456"},
                    StartCase{"Unknown", "Нет такой", "Ubuntu (internal)"}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.Name; });

// One pixel in every 4 along each axis is sampled. The divisor counts the sampled rows and columns
// by rounding up, so a height of 10 samples rows 0, 4 and 8, and (10+3)/4 gives 3.
double MeanLightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            sum += QColor(image.pixel(x, y)).lightnessF();
        }
    }
    return sum / ((image.height() + 3) / 4) / ((image.width() + 3) / 4);
}

// Pictures of the dialog's pages and of the main window in a light and the dark skin;
// kept in $VELT_SCREENSHOT_DIR when it is set.
TEST(Screenshots, DialogPagesAndTheMainWindowInTwoSkins) {
    TempDataFolder folder;
    // When this variable is empty, images are only checked for being non-null and are not saved.
    const QString shots = qEnvironmentVariable("VELT_SCREENSHOT_DIR");
    const auto keep = [&](const QImage& image, const QString& name) {
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        if (!shots.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(shots).filePath(name + ".png"))) << name.toStdString();
        }
    };
    TFormBrnMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::map<QString, double> lightness;
    TSkinManager skins;
    // Each skin is applied in turn to the live window and grabbed, and the mean lightness is kept
    // for each.
    for (const QString skin : {"Ubuntu (internal)", "Graphite (internal)"}) {
        skins.ApplySkin(skin);
        const QImage image = window.grab().toImage();
        lightness[skin] = MeanLightness(image);
        keep(image, skin == "Ubuntu (internal)" ? "main_window_ubuntu" : "main_window_graphite");
    }
    // On the 0..1 lightness scale, the dark skin must be at least 0.2 darker on average.
    EXPECT_LT(lightness["Graphite (internal)"] + 0.2, lightness["Ubuntu (internal)"]);

    // The light skin is restored so the dialog pictures are taken in it.
    skins.ApplySkin("Ubuntu (internal)");
    InSettingsDialog(window, [&](TFormSetup& d) {
        auto* pages = Child<QTabWidget>(&d, "PageControl1");
        auto* link = Child<QTabWidget>(&d, "PageControl2");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // mid(8) drops the "TabSheet" prefix, so "TabSheetPascal" saves as "settings_pascal".
            keep(d.grab().toImage(), "settings_" + pages->widget(i)->objectName().mid(8).toLower());
        }
        pages->setCurrentWidget(Child<QWidget>(&d, "TabSheetPascal"));
        link->setCurrentWidget(Child<QWidget>(&d, "TabSheet2Tcp"));
        keep(d.grab().toImage(), "settings_pascal_tcp");
        // Changing this sub-page stores UseTcp at once, so the serial page is chosen again before
        // the close.
        link->setCurrentWidget(Child<QWidget>(&d, "TabSheet2Com"));
    });
}

} // namespace
} // namespace velt
