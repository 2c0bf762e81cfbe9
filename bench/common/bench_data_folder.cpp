/*
 * Builds the settings the driven program reads: the constructor points XDG_DATA_HOME at its own
 * temporary folder and writes VeltMaster/VeltMaster.ini with a [SETUP] header ahead of the given
 * lines. Any failure is left in Failure, and TcpBoardSetup supplies the loopback link keys.
 */
#include "bench_data_folder.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace velt {

BenchDataFolder::BenchDataFolder(const std::string& setup) {
    if (!Dir.isValid()) {
        Failure = "cannot make a temporary folder";
        return;
    }
    setenv("XDG_DATA_HOME", Dir.path().toLocal8Bit().constData(), 1);
    QDir(Dir.path()).mkpath(QStringLiteral("VeltMaster"));
    QFile ini(Dir.path() + QStringLiteral("/VeltMaster/VeltMaster.ini"));
    const std::string text = "[SETUP]\n" + setup;
    // A short write counts as a failure, just as a failed open does.
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        Failure = "cannot write " + ini.fileName().toStdString();
    }
}

std::string TcpBoardSetup(uint16_t port) {
    return "UseTcp=1\nTcpAdr=127.0.0.1\nTcpPort=" + std::to_string(port) + "\n";
}

} // namespace velt
