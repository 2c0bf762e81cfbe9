// A verdict recorded against a production server that never answers, with a 10 s
// time-out, while the Test tab polls the simulated board. The request runs off the UI
// thread: the window must not stall and the board link must go on exchanging.
//
// Usage: server_stall
// Prints as its last line
//   server-stall: request X s, ui-max-stall Y ms, exchanges-during N
// where the stall is the longest gap between two ticks of a 10 ms timer beyond 10 ms,
// and the exchanges are the board's answers that reached the window meanwhile.

#include "bench_data_folder.h"
#include "board/board_simulator.h"
#include "counting_window.h"
#include "link/brn_thread.h"
#include "prodserver_process.h"
#include "ui/common/server_request.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velt;

namespace {

template <typename T> T* Named(QObject* root, const char* name) {
    T* child = root->findChild<T*>(QString::fromLatin1(name));
    if (!child) {
        std::fprintf(stderr, "server_stall: no widget named %s\n", name);
        std::exit(1);
    }
    return child;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "server_stall: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);

    TempFolder work;
    if (!test::MakeTestCert(work.Path(), "server")) {
        return Fail("cannot make the test certificate");
    }
    test::ProdServerProcess server;
    if (!server.Start({"--cert", work.File("server.crt"), "--key", work.File("server.key"), "--db",
                       work.File("production.db"), "--fault", "stall"})) {
        return Fail("prodserver did not start");
    }
    BoardOptions options;
    options.IdleTimeoutS = 0;
    BoardSimulator board(options);
    std::string error;
    if (!board.ListenTcp(0, &error)) {
        return Fail(error);
    }
    BenchDataFolder data("RunAuto=0\nFIO=Оператор\nAutoDisconnect=0\nServerTimeOut=10000\nServerUrl=" +
                         server.Url() + "\nServerCaFile=" + work.File("server.crt") + "\n" +
                         TcpBoardSetup(board.Port()));
    if (!data.Error().empty()) {
        return Fail(data.Error());
    }

    CountingWindow window;
    window.show();
    auto* serial = Named<QLineEdit>(Named<QWidget>(&window, "FrameSN"), "Edit1");
    auto* requests = window.findChild<ServerRequestRunner*>();
    if (!requests) {
        return Fail("the window runs no server requests");
    }

    // The failed verdict's message boxes are closed as soon as they show.
    QTimer boxes;
    boxes.setInterval(20);
    QObject::connect(&boxes, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    boxes.start();

    QElapsedTimer clock;
    clock.start();
    qint64 previousTick = -1;
    double maxStall = 0;
    bool measuring = false;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (measuring && previousTick >= 0) {
            maxStall = std::max(maxStall, (now - previousTick) / 1e6 - 10.0);
        }
        previousTick = now;
    });
    ticks.start();

    qint64 requestStart = 0;
    double requestS = -1;
    int answersBefore = 0;
    int answersDuring = 0;
    QObject::connect(requests, &ServerRequestRunner::BusyChanged, [&](bool busy) {
        if (busy) {
            return;
        }
        requestS = (clock.nsecsElapsed() - requestStart) / 1e9;
        answersDuring = window.Answers - answersBefore;
        measuring = false;
        app.quit();
    });

    // Once the board is online, the Test tab polls it and the verdict goes out.
    QTimer start;
    start.setInterval(50);
    QObject::connect(&start, &QTimer::timeout, [&] {
        if (!window.Worker() || !window.Worker()->Ready() || serial->text().isEmpty()) {
            return;
        }
        start.stop();
        Named<QTabWidget>(&window, "PageControl1")
            ->setCurrentWidget(Named<QWidget>(&window, "TabSheetTest"));
        Named<QRadioButton>(&window, "RadioGroupResultItem0")->click();
        answersBefore = window.Answers;
        requestStart = clock.nsecsElapsed();
        measuring = true;
        previousTick = -1;
        Named<QPushButton>(&window, "ButtonToDB")->click();
    });
    start.start();
    // A board that never comes online still ends the run.
    QTimer::singleShot(60000, &app, &QApplication::quit);
    app.exec();

    if (requestS < 0) {
        return Fail("the verdict's request never ran");
    }
    std::printf("server-stall: request %.1f s, ui-max-stall %.1f ms, exchanges-during %d\n",
                requestS, maxStall, answersDuring);
    return 0;
}
