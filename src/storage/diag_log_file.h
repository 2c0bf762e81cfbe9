#pragma once

#include "platform/diag_log.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velt {

// The diagnostic log's file: lines are queued by whoever logs and written by a thread of
// this sink, so that the board's worker never waits on the disk. The file is rotated at
// MaxBytes into name.1 ... name.(Files - 1); every file is this user's alone (0600, the
// folder 0700). A write that fails (a full disk) stops the log for the rest of the run
// after one attempt to say so; the program goes on.
class DiagLogFile : public LogSink {
public:
    struct Limits {
        uint64_t MaxBytes = 1024 * 1024;
        int Files = 5;
        // Lines waiting beyond this are dropped and counted, so a stalled disk cannot
        // eat the memory.
        size_t MaxQueued = 10000;
    };

    // Writes into `folder` (made when missing) as `fileName`.
    DiagLogFile(std::string folder, std::string fileName, Limits limits);
    DiagLogFile(std::string folder, std::string fileName)
        : DiagLogFile(std::move(folder), std::move(fileName), Limits{}) {}
    ~DiagLogFile() override; // as Stop()
    DiagLogFile(const DiagLogFile&) = delete;
    DiagLogFile& operator=(const DiagLogFile&) = delete;

    void Write(LogRecord record) override;
    // Returns once every line queued before the call is on the disk (or dropped).
    void Flush();
    // Writes what is queued and ends the writer thread. Safe to call twice.
    void Stop();

    // Writing failed and the log has stopped.
    bool Failed() const;
    // The current file, then its older rotations that exist, newest first.
    std::vector<std::string> FileNames() const;
    const std::string& Path() const { return Current; }

private:
    void Run();
    void WriteLine(const std::string& line);
    bool OpenFile();
    void Rotate();
    void Fail(int error);
    std::string Rotated(int index) const;

    const std::string Folder;
    const std::string Current;
    const Limits Limit;

    mutable std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Idle;
    std::deque<LogRecord> Queue;
    size_t Dropped = 0;
    uint64_t Queued = 0;  // lines taken into the queue so far
    uint64_t Written = 0; // of those, lines the writer is done with
    bool Stopping = false;
    bool Stopped = false; // a write failed
    bool Ended = false;   // the writer thread has returned

    // The writer thread's own.
    int Fd = -1;
    uint64_t Size = 0;
    std::thread Thread;
};

} // namespace velt
