// The main window's 500 ms timer against a board that has fallen silent: the Test tab is
// open, so every tick queues "@ST?" and "@AC?", and every one of those exchanges runs
// into the time-out on the worker thread. The timer handler must not wait for any of it.
//
// Usage: timer_jitter [seconds]   (default 20)
// Prints each second's worst tick, then as its last line
//   timer-jitter: ticks N, max-late X ms
// where "late" is how much longer than 500 ms the gap between two ticks was.

#include "bench_data_folder.h"
#include "board/board_simulator.h"
#include "link/brn_thread.h"
#include "ui/shell/form_brn_main.h"
#include "ui/tabs/test_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velt;

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);

    // The board answers the handshake and the ten start-up queries, then nothing. With a
    // 500 ms time-out the worker needs about 25 s to give up on it (51 failures), so the
    // Test tab polls the silent board for the whole of a 20 s run.
    BoardOptions options;
    options.IdleTimeoutS = 0;
    options.SilentAfter = 11;
    BoardSimulator board(options);
    std::string error;
    if (!board.ListenTcp(0, &error)) {
        std::fprintf(stderr, "timer_jitter: %s\n", error.c_str());
        return 1;
    }
    BenchDataFolder data("RunAuto=0\n" + TcpBoardSetup(board.Port()) + "TimeOut=500\n");
    if (!data.Error().empty()) {
        std::fprintf(stderr, "timer_jitter: %s\n", data.Error().c_str());
        return 1;
    }

    TFormBrnMain window;
    window.show();

    // Time each tick from outside the handler: where it starts and how long it takes.
    auto* timer1 = window.findChild<QTimer*>("Timer1");
    auto* tabs = window.findChild<QTabWidget*>("PageControl1");
    auto* testTab = window.findChild<QWidget*>("TabSheetTest");
    QObject::disconnect(timer1, &QTimer::timeout, &window, &TFormBrnMain::Timer1Timer);
    QElapsedTimer clock;
    clock.start();
    qint64 measuringSince = -1;
    qint64 previous = -1;
    int ticks = 0;
    double maxLate = 0;
    double maxHandler = 0;
    double secondLate = 0;
    int second = 0;
    int polledTicks = 0;
    int maxFailures = 0;
    QObject::connect(timer1, &QTimer::timeout, &window, [&] {
        const qint64 start = clock.nsecsElapsed();
        // Keep the Test tab open: the worker's resets (after 51 failures) show Setup.
        const bool ready = window.Worker() && window.Worker()->Ready();
        if (ready && tabs->currentWidget() != testTab) {
            tabs->setCurrentWidget(testTab);
        }
        window.Timer1Timer();
        const double handler = (clock.nsecsElapsed() - start) / 1e6;
        if (measuringSince < 0) {
            if (!ready) {
                return; // wait for the board's handshake before measuring
            }
            measuringSince = start;
        }
        polledTicks += ready ? 1 : 0;
        if (window.Worker()) {
            maxFailures = std::max<int>(maxFailures, window.Worker()->FailureCount());
        }
        maxHandler = std::max(maxHandler, handler);
        if (previous >= 0) {
            const double late = std::max(0.0, (start - previous) / 1e6 - 500.0);
            maxLate = std::max(maxLate, late);
            secondLate = std::max(secondLate, late);
        }
        previous = start;
        ++ticks;
        if ((start - measuringSince) / 1000000000 > second) {
            ++second;
            std::printf("second %d: worst late %.1f ms\n", second, secondLate);
            std::fflush(stdout);
            secondLate = 0;
        }
        if (start - measuringSince >= qint64(seconds) * 1000000000) {
            app.quit();
        }
    });
    // A board that never answers at all still ends the run.
    QTimer::singleShot((seconds + 30) * 1000, &app, &QApplication::quit);
    app.exec();

    std::printf("timer-jitter: handler max %.2f ms; %d ticks polled the silent board, "
                "up to %d failed exchanges in a row\n",
                maxHandler, polledTicks, maxFailures);
    std::printf("timer-jitter: ticks %d, max-late %.1f ms\n", ticks, maxLate);
    return ticks > 0 ? 0 : 1;
}
