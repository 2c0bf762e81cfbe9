#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace velt {

// A request to the board and its answer; both without the terminating ESC.
// Texts are Windows-1251 bytes as they go over the wire.
struct BRN_COMMAND {
    std::string Request;
    std::string Answer;
};

enum TaskKind : int32_t {
    TaskNone = 0,
    TaskExchange = 1,
    TaskGsmCheck = 2,
};

// Who asked for an exchange, one bit per asker: its answer goes back to each of them.
using AskerSet = uint32_t;

// One queued job of the board worker.
struct TASK {
    int32_t Kind = TaskNone;
    BRN_COMMAND Cmd;
    AskerSet Askers = 0;
    // One of a bulk read's requests: its answer goes to the window without the worker
    // waiting for it, so that the next request leaves at once.
    bool Bulk = false;
};

// The worker's first-in first-out job list, the one structure shared under a lock.
class TASK_LIST {
public:
    void Push(const TASK& task);
    // Removes the first task; false when the list is empty.
    bool Pop(TASK& task);
    // True when a queued task has exactly this request.
    bool Contains(const std::string& request) const;
    void Clear();
    bool Empty() const;
    // Queues an exchange for `askers`; with `deduplicate` an equal request that still
    // waits takes the askers in and nothing is added. The check and the append happen
    // under one lock.
    void AddExchange(const std::string& request, bool deduplicate, AskerSet askers = 0,
                     bool bulk = false);
    // Removes the queued bulk exchanges whose request starts with `prefix`; returns their
    // requests in queue order.
    std::vector<std::string> DropBulk(const std::string& prefix);
    // Queues a GSM modem check; never de-duplicated.
    void AddGsmCheck();

private:
    mutable std::mutex Mutex;
    std::deque<TASK> Items;
};

} // namespace velt
