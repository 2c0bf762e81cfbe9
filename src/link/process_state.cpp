/*
 * Holds process-wide link settings. The two flags are function-local atomics created on first use.
 * The interface address is a string behind a mutex, and each read returns a copy, so no caller
 * keeps a reference into it.
 */
#include "link/process_state.h"

#include <mutex>

namespace velt {

namespace {
std::mutex InterfaceMutex;
std::string InterfaceAddress = "0.0.0.0";
} // namespace

std::atomic<bool>& ClosingFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<bool>& DebugFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::string LocalNetInterface() {
    std::lock_guard lock(InterfaceMutex);
    return InterfaceAddress;
}

void SetLocalNetInterface(const std::string& address) {
    std::lock_guard lock(InterfaceMutex);
    InterfaceAddress = address;
}

} // namespace velt
