/*
 * Provides the helpers that the GUI tests share. TempDataFolder points XDG_DATA_HOME at a
 * temporary directory holding the ini, and SimulatedBench starts a loopback simulated board before
 * writing an ini that points at it, then builds the window that reads it. OnNextModal polls for
 * the next modal dialog, and Answer builds an exchange task as the worker delivers it.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "storage/app_folders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdlib>

namespace velt {

TempDataFolder::TempDataFolder(const std::string& ini) {
    // The environment is set before GetDataFolder below, so the data folder resolves inside the
    // temporary directory. The flag 1 replaces any value a previous test left behind.
    setenv("XDG_DATA_HOME", Dir.path().toLocal8Bit().constData(), 1);
    QDir(Dir.path()).mkpath(QStringLiteral("VeltMaster"));
    QFile file(IniPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(ini.data(), static_cast<qint64>(ini.size()));
    }
    // The window sets it itself; dialogs tested alone need it too.
    SetDataFolder(GetDataFolder("VeltMaster"));
}

QString TempDataFolder::IniPath() const {
    return Dir.path() + QStringLiteral("/VeltMaster/VeltMaster.ini");
}

std::string TempDataFolder::IniText() const {
    QFile file(IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::string TcpLinkSetup(uint16_t port, bool run) {
    return "UseTcp=1\nTcpAdr=127.0.0.1\nTcpPort=" + std::to_string(port) +
           "\nRunAuto=" + (run ? "1" : "0") + "\n";
}

SimulatedBench::SimulatedBench(const BoardOptions& options, const std::string& setup)
    : Board(options) {
    std::string error;
    // Port 0 lets the system pick a free port, which Board.Port() then reports. Listening must
    // come before the ini is written, and the window, made last, reads that ini.
    EXPECT_TRUE(Board.ListenTcp(0, &error)) << error;
    Folder = std::make_unique<TempDataFolder>(
        "[SETUP]\n" + TcpLinkSetup(Board.Port(), setup.find("RunAuto=1") != std::string::npos) +
        "PanelDebug=1\n" + setup);
    Window = std::make_unique<TFormBrnMain>();
}

void OnNextModal(std::function<void(QDialog*)> action) {
    // Polls every 2 ms. On the first modal dialog the timer stops and schedules its own deletion
    // before running the action, so any dialog the action opens does not trigger it again.
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

TASK Answer(const std::string& request, const std::string& answer, AskerSet askers) {
    TASK task;
    task.Askers = askers;
    task.Kind = TaskExchange;
    task.Cmd.Request = request;
    task.Cmd.Answer = answer;
    return task;
}

} // namespace velt
