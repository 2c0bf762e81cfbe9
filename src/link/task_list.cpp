/*
 * Wraps a deque in one mutex so that the window's thread and the worker can share it. Each method
 * holds the lock for its whole body, so a lookup and the change it leads to, as in AddExchange,
 * cannot be split by another thread.
 */
#include "link/task_list.h"

#include <algorithm>

namespace velt {

void TASK_LIST::Push(const TASK& task) {
    std::lock_guard lock(Mutex);
    Items.push_back(task);
}

bool TASK_LIST::Pop(TASK& task) {
    std::lock_guard lock(Mutex);
    if (Items.empty())
        return false;
    task = std::move(Items.front());
    Items.pop_front();
    return true;
}

bool TASK_LIST::Contains(const std::string& request) const {
    std::lock_guard lock(Mutex);
    // Matches any task kind; a queued GSM check has an empty request.
    return std::any_of(Items.begin(), Items.end(),
                       [&](const TASK& t) { return t.Cmd.Request == request; });
}

bool TASK_LIST::Empty() const {
    std::lock_guard lock(Mutex);
    return Items.empty();
}

void TASK_LIST::Clear() {
    std::lock_guard lock(Mutex);
    Items.clear();
}

void TASK_LIST::AddExchange(const std::string& request, bool deduplicate, AskerSet askers,
                            bool bulk) {
    std::lock_guard lock(Mutex);
    if (deduplicate) {
        const auto waiting = std::find_if(Items.begin(), Items.end(), [&](const TASK& t) {
            return t.Kind == TaskExchange && t.Cmd.Request == request;
        });
        if (waiting != Items.end()) {
            // The waiting task keeps its place and its Bulk flag and gains the new askers: askers
            // 1 waiting and 4 added give 5.
            waiting->Askers |= askers;
            return;
        }
    }
    Items.push_back(TASK{TaskExchange, BRN_COMMAND{request, {}}, askers, bulk});
}

std::vector<std::string> TASK_LIST::DropBulk(const std::string& prefix) {
    std::vector<std::string> dropped;
    std::lock_guard lock(Mutex);
    // Only bulk tasks with the prefix are removed; the rest keep their relative order.
    std::erase_if(Items, [&](const TASK& t) {
        if (!t.Bulk || !t.Cmd.Request.starts_with(prefix))
            return false;
        dropped.push_back(t.Cmd.Request);
        return true;
    });
    return dropped;
}

void TASK_LIST::AddGsmCheck() {
    std::lock_guard lock(Mutex);
    Items.push_back(TASK{TaskGsmCheck, {}});
}

} // namespace velt
