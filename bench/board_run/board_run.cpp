// Boards one after another through the board run, as on the bench: veltsim's operator
// brings the magnet and pulls the SIM card by himself (--auto-operator, --reg-delay 2),
// and the bench presses Enter whenever the indicator's question shows. Every second
// board has a low battery. The production server is away: verdicts are journaled.
//
// Usage: board_run [boards]   (default 4)
// Prints one line per board, then as its last line
//   board-run: boards N, keys per good board K, keys per faulty board F, seconds per board S, gaps
//   G s
// where G is the time per board in which the program waits neither for the board nor for
// the operator: the run's time less its identity, board checks, indicator and GSM steps.

#include "bench_data_folder.h"
#include "run/board_run.h"
#include "board/board_simulator.h"
#include "ui/shell/form_brn_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velt;

namespace {

uint32_t Duration(const StepRecord& r) {
    return r.Outcome == StepOutcome::Waiting || r.Outcome == StepOutcome::Skipped
               ? 0
               : r.EndMs - r.StartMs;
}

} // namespace

int main(int argc, char* argv[]) {
    const int boards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);

    BoardOptions options;
    options.IdleTimeoutS = 0;
    options.AutoOperator = true;
    options.RegDelayS = 2;
    BoardSimulator board(options);
    std::string error;
    if (!board.ListenTcp(0, &error)) {
        std::fprintf(stderr, "board_run: %s\n", error.c_str());
        return 1;
    }
    BenchDataFolder data("RunAuto=1\nAutoDisconnect=1\nFIO=Стенд\nServerUrl=https://127.0.0.1:1/"
                         "production/numbers.php\nServerTimeOut=1000\n" +
                         TcpBoardSetup(board.Port()));
    if (!data.Error().empty()) {
        std::fprintf(stderr, "board_run: %s\n", data.Error().c_str());
        return 1;
    }

    TFormBrnMain window;
    window.show();
    const BoardRun& run = window.Run();

    int goodBoards = 0;
    int faultyBoards = 0;
    int goodKeys = 0;
    int faultyKeys = 0;
    double seconds = 0;
    double gaps = 0;
    for (int n = 0; n < boards; ++n) {
        const bool faulty = n % 2 == 1;
        board.Command("battery " + std::string(faulty ? "2000" : "3600"));
        board.Command("serial " + std::to_string(10250001 + n));
        int keys = 0;
        QElapsedTimer limit;
        limit.start();
        // Until this board's run has ended (a new run has started first, for the boards
        // after the first).
        bool started = n == 0;
        while (limit.elapsed() < 180000) {
            QTest::qWait(20);
            if (!started) {
                started = run.Phase() == RunPhase::Running;
                continue;
            }
            if (run.Prompt() == RunPrompt::Indicator) {
                QTest::keyClick(&window, Qt::Key_Return);
                ++keys;
            }
            if (run.Phase() == RunPhase::Finished || run.Phase() == RunPhase::Ended ||
                run.Phase() == RunPhase::Halted)
                break;
        }
        if (run.Phase() != RunPhase::Finished) {
            std::fprintf(stderr, "board_run: board %d did not finish: %s\n", n + 1,
                         run.Instruction().c_str());
            return 1;
        }
        const double boardS = (run.EndMs() - run.StartMs()) / 1000.0;
        uint32_t waited = 0;
        for (const RunStep step :
             {RunStep::Identity, RunStep::BoardChecks, RunStep::Indicator, RunStep::Gsm})
            waited += Duration(run.Record(step));
        const double gapS = boardS - waited / 1000.0;
        std::printf("board %d: %s, %d keys, %.1f s, gaps %.2f s\n", n + 1,
                    run.Good() ? "good" : ("faulty: " + run.FaultText()).c_str(), keys, boardS,
                    gapS);
        std::fflush(stdout);
        (run.Good() ? goodBoards : faultyBoards) += 1;
        (run.Good() ? goodKeys : faultyKeys) += keys;
        seconds += boardS;
        gaps += gapS;
    }
    std::printf("board-run: boards %d, keys per good board %.1f, keys per faulty board %.1f, "
                "seconds per board %.1f, gaps %.2f s\n",
                boards, goodBoards ? double(goodKeys) / goodBoards : 0.0,
                faultyBoards ? double(faultyKeys) / faultyBoards : 0.0, seconds / boards,
                gaps / boards);
    window.close();
    return 0;
}
