#pragma once

#include "board/board_simulator.h"
#include "soak_random.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

class QTimer;

namespace velt {

// The board on the bench, in-process on a fixed loopback port, and the faults that befall
// it on a seeded random schedule: the simulator's operator commands (drop, "$BRN" restart,
// test-mode time-out) while it runs, and the faults that exist only as start options
// (garbage, long line, BREAK, silence, drop and restart after a while, a short idle
// time-out) by restarting it with them. After such a fault a quiet spell follows on a
// clean board, so that sessions can complete between the faults.
class FaultInjector : public QObject {
public:
    FaultInjector(BoardOptions clean, uint32_t seed);
    ~FaultInjector() override;

    bool Start(std::string& error); // the clean board on a free port; see Port()
    uint16_t Port() const { return ListenPort; }
    void Stop(); // no more faults; the board stops

    uint64_t Total() const { return Sum(Counts); }
    const KindCounts& ByKind() const { return Counts; }
    uint64_t BoardRestarts() const { return Restarts; }
    uint64_t RestartFailures() const { return FailedRestarts; }

private:
    void Step();
    void Inject();
    void RunCommand(const char* kind, const char* command, const char* effect);
    void RestartWith(const char* kind, const BoardOptions& options);
    bool Replace(const BoardOptions& options);
    int Uniform(int low, int high) { return velt::Uniform(Random, low, high); }

    BoardOptions Clean;
    std::mt19937 Random;
    std::unique_ptr<BoardSimulator> Board;
    uint16_t ListenPort = 0;
    bool Faulty = false; // the board runs with a fault option
    QTimer* Timer;
    KindCounts Counts;
    uint64_t Restarts = 0;
    uint64_t FailedRestarts = 0;
};

} // namespace velt
