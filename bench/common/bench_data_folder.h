#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <string>

namespace velt {

// A data folder of its own for the program a benchmark drives: XDG_DATA_HOME points at a
// temporary folder, removed at the end, whose "VeltMaster.ini" holds `setup` as section
// [SETUP] (lines ending in "\n").
class BenchDataFolder {
public:
    explicit BenchDataFolder(const std::string& setup);
    // Empty when the folder and its settings file are in place.
    const std::string& Error() const { return Failure; }

private:
    QTemporaryDir Dir;
    std::string Failure;
};

// The link keys for a simulated board on loopback TCP.
std::string TcpBoardSetup(uint16_t port);

} // namespace velt
