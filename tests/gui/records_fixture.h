#pragma once

// The window against a prodserver started by the test: its settings, the server's
// request trace, modal dialogs answered and recorded, the verdict panel's controls.
#include <gtest/gtest.h>

#include "board/board_simulator.h"
#include "counting_window.h"
#include "gui_fixture.h"
#include "prodserver_process.h"
#include "production_db.h"
#include "records/https_post.h"
#include "records/server_log.h"
#include "ui/common/radio_group.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace velt {

inline constexpr int WaitMs = 10000;

// What a modal dialog showed.
struct Shown {
    QString Caption;
    QString Text;
    uint32_t TimeLeft = 0; // message boxes only
};

// While it lives, answers every modal dialog and records what each showed: message
// boxes are closed, questions answered by `yes`, file dialogs given `file`.
class ModalScript {
public:
    explicit ModalScript(bool yes = false, QString file = {}) : Yes(yes), File(std::move(file)) {
        Timer.setInterval(2);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                Answer(dialog);
            }
        });
        Timer.start();
    }
    std::vector<Shown> Seen;

private:
    void Answer(QDialog* dialog) {
        Shown shown{dialog->windowTitle(), {}, 0};
        if (auto* box = qobject_cast<TFormMessage*>(dialog)) {
            shown.Text = Child<QLabel>(box, "Panel1")->text();
            shown.TimeLeft = box->TimeLeft();
            Seen.push_back(shown);
            Child<QPushButton>(box, "sBitBtn")->click();
        } else if (auto* question = qobject_cast<TFormOkDialog*>(dialog)) {
            shown.Text = Child<QLabel>(question, "sPanel1")->text();
            Seen.push_back(shown);
            Child<QPushButton>(question, Yes ? "sBitBtnOk" : "sBitBtnCancel")->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            shown.Text = files->objectName();
            Seen.push_back(shown);
            files->selectFile(File);
            static_cast<QDialog*>(files)->accept();
        }
    }
    bool Yes;
    QString File;
    QTimer Timer;
};

// Each test has its own prodserver, database and request trace; the window trusts the
// server's certificate through "ServerCaFile".
class RecordsWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Certs = new TempFolder;
        ASSERT_TRUE(test::MakeTestCert(Certs->Path(), "server"));
    }
    static void TearDownTestSuite() { delete Certs; }

    std::string DbFile() const { return Work.File("production.db"); }

    void StartServer(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--cert",  Certs->File("server.crt"),
                                         "--key",   Certs->File("server.key"),
                                         "--db",    DbFile(),
                                         "--trace", Work.File("trace")};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(Server.Start(args));
    }

    // The board that Open puts on the bench, and whether its run starts by itself.
    BoardOptions Options = [] {
        BoardOptions options;
        options.IdleTimeoutS = 0;
        return options;
    }();
    bool RunAuto = false;

    // The window with the server's settings and `setup` in "SETUP"; with `board`, a
    // simulated board on the bench, else a link that ends at once.
    void Open(const std::string& setup, bool board = false, const std::string& more = "") {
        std::string ini = "[SETUP]\nServerUrl=" + Server.Url() +
                          "\nServerCaFile=" + Certs->File("server.crt") + "\n" + setup;
        if (board) {
            Board = std::make_unique<BoardSimulator>(Options);
            std::string error;
            ASSERT_TRUE(Board->ListenTcp(0, &error)) << error;
            ini += TcpLinkSetup(Board->Port(), RunAuto);
        } else {
            ini += "ComDevice=/nonexistent/ttyVELT\n";
        }
        Folder = std::make_unique<TempDataFolder>(ini + more);
        if (BeforeWindow) {
            BeforeWindow();
        }
        Window = std::make_unique<CountingWindow>();
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // Closes the window and the server; board 10250001's log must be empty.
    void ExpectNothingRecorded() {
        Window.reset();
        Server.Stop();
        ProductionDb db;
        ASSERT_TRUE(db.Open(DbFile()));
        const auto log = db.Log("10250001");
        ASSERT_TRUE(log);
        EXPECT_TRUE(log->empty());
    }

    // The forms that reached the server, in order.
    std::vector<std::string> Trace() const {
        std::vector<std::string> forms;
        for (const std::string& line : SplitReplyLines(ReadWholeFile(Work.File("trace")))) {
            forms.push_back(line.substr(line.find(' ', 5) + 1));
        }
        return forms;
    }

    // The verdicts that reached the server, in order; the board's history reads its log.
    std::vector<std::string> AddLogs() const {
        std::vector<std::string> forms;
        for (const std::string& form : Trace()) {
            if (form.rfind("cmd=addlog", 0) == 0) {
                forms.push_back(form);
            }
        }
        return forms;
    }

    // Runs `start` and waits until the request it began (if any) has ended and its
    // messages have been answered; `panel` is the strip of the panel that started it.
    void Await(const std::function<void()>& start, const char* panel = "PanelToDBRequest") {
        start();
        auto* strip = Child<QWidget>(Window.get(), panel);
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isHidden(); }, WaitMs));
    }

    // Clicks "Записать" and waits until the request has ended after `count` boxes: with a
    // board on the bench the board is read back before the request starts.
    void AwaitRecorded(ModalScript& boxes, size_t count) {
        ToDB()->click();
        auto* strip = Child<QWidget>(Window.get(), "PanelToDBRequest");
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Seen.size() >= count && strip->isHidden(); },
                                    WaitMs));
    }

    QComboBox* Faults() const { return Child<QComboBox>(Window.get(), "ComboBoxError"); }
    QPushButton* ToDB() const { return Child<QPushButton>(Window.get(), "ButtonToDB"); }

    void PickVerdict(int item) {
        QTest::mouseClick(Child<QRadioButton>(Window.get(), item == 0 ? "RadioGroupResultItem0"
                                                                      : "RadioGroupResultItem1"),
                          Qt::LeftButton);
    }
    // The verdict panel as the operator sees it: item, label, combo box, button.
    std::tuple<int, bool, bool, bool> Panel() const {
        return {Child<TRadioGroup>(Window.get(), "RadioGroupResult")->ItemIndex(),
                Child<QLabel>(Window.get(), "LabelNoError")->isVisible(), Faults()->isVisible(),
                ToDB()->isEnabled()};
    }

    inline static TempFolder* Certs = nullptr;
    TempFolder Work;
    test::ProdServerProcess Server;
    std::unique_ptr<BoardSimulator> Board;
    std::unique_ptr<TempDataFolder> Folder;
    std::unique_ptr<CountingWindow> Window;
    // Runs in the fresh data folder before the window starts.
    std::function<void()> BeforeWindow;
};

// The verdict panel with nothing chosen.
inline const auto NoVerdict = std::make_tuple(-1, false, false, false);

} // namespace velt
