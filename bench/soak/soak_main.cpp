// The main window against a board that keeps failing, for a given number of minutes: the
// window runs offscreen and connects over loopback TCP to an in-process board simulator,
// a fault injector disturbs the board on a random schedule and a scripted operator works
// the window. Prints a line per minute, the figures, and as its last line
//   soak: minutes M, faults F, sessions S, exchanges E, max-stall X ms, rss-start A MB,
//   rss-end B MB
// Aborts with the UI thread's stack when that thread hangs for 30 s; exits 1 when the
// window did not close within a minute of the end or never exchanged with the board.
//
// Usage: velt_soak [--minutes M] [--seed N]   (default 2 minutes, seed 1)

#include "bench_data_folder.h"
#include "fault_injector.h"
#include "scripted_operator.h"
#include "soak_window.h"
#include "ui_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace velt;

namespace {

struct Arguments {
    double Minutes = 2;
    uint32_t Seed = 1;
};

bool ParseArguments(int argc, char* argv[], Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (!std::strcmp(argv[i], "--minutes") && hasValue) {
            out.Minutes = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(out.Minutes > 0) || out.Minutes > 100000) {
                return false;
            }
        } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
            out.Seed = static_cast<uint32_t>(std::strtoul(argv[++i], &end, 10));
            if (*end != '\0') {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

std::string Breakdown(const KindCounts& counts) {
    std::string text;
    for (const auto& [kind, count] : counts) {
        text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    }
    return text.empty() ? "none" : text;
}

} // namespace

int main(int argc, char* argv[]) {
    Arguments args;
    if (!ParseArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: velt_soak [--minutes M] [--seed N]\n");
        return 64;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    UiProbe probe(30000);

    BoardOptions clean;
    clean.AutoOperator = true;
    clean.RegDelayS = 3;
    FaultInjector faults(clean, args.Seed);
    std::string error;
    if (!faults.Start(error)) {
        std::fprintf(stderr, "soak: cannot set up the bench: %s\n", error.c_str());
        return 1;
    }
    const BenchDataFolder data("RunAuto=0\n" + TcpBoardSetup(faults.Port()));
    if (!data.Error().empty()) {
        std::fprintf(stderr, "soak: cannot set up the bench: %s\n", data.Error().c_str());
        return 1;
    }

    auto window = std::make_unique<SoakWindow>();
    window->show();
    ScriptedOperator bench(*window, args.Seed + 1);
    bench.Start();

    const qint64 totalMs = static_cast<qint64>(args.Minutes * 60000);
    const qint64 warmUpMs = std::min<qint64>(30000, totalMs / 4);
    double rssStart = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    // Memory is first measured once the operator has done everything once, too.
    QTimer warmUp;
    QObject::connect(&warmUp, &QTimer::timeout, [&] {
        if (elapsed.elapsed() >= warmUpMs && bench.WarmedUp()) {
            rssStart = ResidentMb();
            warmUp.stop();
        }
    });
    warmUp.start(1000);

    const auto failures = [&] {
        return window->FailedExchanges + window->FailedGsmChecks + bench.ErrorDialogs() +
               faults.RestartFailures();
    };
    const auto progress = [&] {
        std::printf("minute %.1f: faults %llu, reconnections %llu, sessions %llu, exchanges %llu, "
                    "failures %llu, max-stall %.1f ms, rss %.1f MB\n",
                    static_cast<double>(elapsed.elapsed()) / 60000.0,
                    static_cast<unsigned long long>(faults.Total()),
                    static_cast<unsigned long long>(window->Reconnections),
                    static_cast<unsigned long long>(window->Sessions),
                    static_cast<unsigned long long>(window->Exchanges),
                    static_cast<unsigned long long>(failures()), probe.MaxStallMs(), ResidentMb());
        std::fflush(stdout);
    };
    QTimer minutes;
    QObject::connect(&minutes, &QTimer::timeout, progress);
    minutes.start(60000);

    // The end: no more faults or actions, the board left in peace, the window closed as
    // the operator closes it (the close waits for the board's release).
    QTimer::singleShot(totalMs, &app, [&] {
        SetActivity("closing");
        minutes.stop();
        bench.Stop();
        faults.Stop();
        window->close();
    });
    bool closeHung = false;
    QTimer closed;
    QObject::connect(&closed, &QTimer::timeout, [&] {
        closeHung = elapsed.elapsed() > totalMs + 60000;
        if (closeHung) {
            std::fprintf(stderr, "soak: the window did not close within a minute\n");
        }
        if (closeHung || (elapsed.elapsed() >= totalMs && !window->isVisible())) {
            app.quit();
        }
    });
    closed.start(50);
    app.exec();
    const double rssEnd = ResidentMb();
    closed.stop();

    std::printf("faults injected: %llu (%s)\n", static_cast<unsigned long long>(faults.Total()),
                Breakdown(faults.ByKind()).c_str());
    std::printf("board restarts: %llu (%llu could not listen again)\n",
                static_cast<unsigned long long>(faults.BoardRestarts()),
                static_cast<unsigned long long>(faults.RestartFailures()));
    std::printf("operator actions: %llu (%s)\n", static_cast<unsigned long long>(bench.Total()),
                Breakdown(bench.ByKind()).c_str());
    std::printf("dialogs answered: %llu (%llu with errors)\n",
                static_cast<unsigned long long>(bench.Dialogs()),
                static_cast<unsigned long long>(bench.ErrorDialogs()));
    std::printf("reconnections: %llu\n", static_cast<unsigned long long>(window->Reconnections));
    std::printf("board sessions completed: %llu\n",
                static_cast<unsigned long long>(window->Sessions));
    std::printf("exchanges: %llu answered; GSM checks: %llu\n",
                static_cast<unsigned long long>(window->Exchanges),
                static_cast<unsigned long long>(window->GsmChecks));
    std::printf("failures: %llu (exchanges %llu, GSM checks %llu, error dialogs %llu, board "
                "restarts %llu)\n",
                static_cast<unsigned long long>(failures()),
                static_cast<unsigned long long>(window->FailedExchanges),
                static_cast<unsigned long long>(window->FailedGsmChecks),
                static_cast<unsigned long long>(bench.ErrorDialogs()),
                static_cast<unsigned long long>(faults.RestartFailures()));
    std::printf("longest UI-thread stall: %.1f ms (during: %s)\n", probe.MaxStallMs(),
                probe.MaxStallActivity());
    std::printf("resident memory: %.1f MB after warm-up, %.1f MB at the end\n", rssStart, rssEnd);
    std::printf("soak: minutes %g, faults %llu, sessions %llu, exchanges %llu, max-stall %.0f ms, "
                "rss-start %.1f MB, rss-end %.1f MB\n",
                args.Minutes, static_cast<unsigned long long>(faults.Total()),
                static_cast<unsigned long long>(window->Sessions),
                static_cast<unsigned long long>(window->Exchanges), probe.MaxStallMs(), rssStart,
                rssEnd);
    std::fflush(stdout);
    return window->Exchanges > 0 && !closeHung ? 0 : 1;
}
