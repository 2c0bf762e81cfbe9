/*
 * Starts the bench program. It answers --version and --help on standard output before Qt is
 * created, then builds the application and switches on verbose logging when asked. It also loads
 * Qt's own Russian translation when that file is found, and shows the main window. SIGTERM and
 * SIGINT are passed through a local socket pair into the event loop, where they close the window
 * just as the operator would. CloseOnSignals must run after the window exists, because the
 * notifier is parented to the window and the lambda reads the pair that CloseOnSignals creates.
 */
#include "ui/common/diagnostic_log.h"
#include "ui/shell/form_brn_main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <csignal>
#include <iostream>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT only write a byte here; the event loop closes the window, so the
// board is released and the settings are saved as with "Выход".
int SignalPipe[2] = {-1, -1};

// The handler only calls write(), because it may run between any two instructions of the program;
// the reader ignores the byte's value.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
}

// When socketpair fails, no handlers are installed and both signals keep their default action,
// which ends the process without closing the window.
void CloseOnSignals(velt::TFormBrnMain& window) {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) {
        return;
    }
    // The window is the notifier's parent, so the notifier is deleted together with the window.
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        // One byte is consumed per activation so the notifier does not fire again for the same
        // signal; several signals that arrive before the loop runs each call close().
        [[maybe_unused]] const ssize_t got = read(SignalPipe[0], &byte, 1);
        window.close();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with EINTR
    // elsewhere in the program.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

constexpr const char* Usage =
    "Usage: veltmaster [--verbose] [--version | --help]\n"
    "Sets up and checks the GSM adapter boards (GTRX-10x) of gas meters on the bench.\n"
    "\n"
    "  --verbose   write debug lines to the diagnostic log too\n"
    "  --version   print the version and exit\n"
    "  --help      print this help and exit\n"
    "\n"
    "Settings and label templates live in $XDG_DATA_HOME/VeltMaster/\n"
    "(~/.local/share/VeltMaster/ by default), the diagnostic log in its folder logs/\n"
    "(QT_LOGGING_RULES=\"velt.link.debug=true\" picks categories). Qt's own options,\n"
    "such as -platform, are accepted too.\n";

// Answers --version and --help before any window is made; -1 when the program is to run.
int AnswerInformationalOptions(int argc, char* argv[]) {
    // Every argument is scanned, so "--verbose --help" still prints help; whichever of --version
    // or --help comes first wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--version") {
            std::cout << "veltmaster " << VELT_VERSION << "\n";
            return 0;
        }
        if (option == "--help" || option == "-h") {
            std::cout << Usage;
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    // An informational option returns 0 before QApplication exists, so neither option needs a
    // display.
    if (const int code = AnswerInformationalOptions(argc, argv); code >= 0) {
        return code;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(VELT_VERSION));
    QApplication::setApplicationName(QStringLiteral("VeltMaster"));

    // --verbose may stand anywhere among the arguments, and repeating it changes nothing.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--verbose") {
            velt::EnableVerboseLog();
        }
    }

    // When Qt's Russian file is missing, the program still runs, with Qt's dialog texts
    // untranslated.
    QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtbase);
    }

    // The window lives on main's stack until exec returns, and the signal lambda, which captures
    // it by reference, relies on that.
    velt::TFormBrnMain window;
    CloseOnSignals(window);
    window.show();
    return app.exec();
}
