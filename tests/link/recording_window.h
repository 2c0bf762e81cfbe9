/*
 * A test LinkWindow that turns each callback into one event string, converting CP1251 text to
 * UTF-8. Events are kept under a mutex, so a worker thread can add them while the test reads
 * copies. Tests select events by prefix such as "gsm " or "line+ ". InlinePost runs each posted
 * job at once, so events arrive in call order on the calling thread.
 */
#pragma once

#include "link/link_window.h"
#include "platform/cp1251.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace velt::test {

// A LinkWindow that writes every call down as one event text (UTF-8).
class RecordingWindow : public LinkWindow {
public:
    void SyncStatusText(const std::string& text) override { Add("status " + Cp1251ToUtf8(text)); }
    void SyncDebugLine(const std::string& line) override { Add("debug " + Cp1251ToUtf8(line)); }
    // The request and answer are added as they stand, without CP1251 conversion.
    void SyncAnswer(bool taskOk, const TASK& task) override {
        Add(std::string(taskOk ? "answer ok " : "answer failed ") + task.Cmd.Request + " " +
            task.Cmd.Answer);
    }
    void SyncBoardLine(bool terminated, const std::string& line) override {
        Add(std::string(terminated ? "line+ " : "line- ") + line);
    }
    void SyncLedState(int32_t ledState) override { Add("led " + std::to_string(ledState)); }
    void SyncReset() override { Add("reset"); }
    void SyncGsmProgress(const std::string& text) override { Add("gsm " + Cp1251ToUtf8(text)); }
    void SyncGsmResult(bool taskOk, int32_t level) override {
        Add(std::string("gsm result ") + (taskOk ? "ok " : "failed ") + std::to_string(level));
    }

    // Returns a copy made under the lock, so callers can iterate while the worker keeps adding.
    std::vector<std::string> Events() {
        std::lock_guard lock(Mutex);
        return Log;
    }
    // Events that begin with `prefix`, in order.
    std::vector<std::string> Events(const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& e : Events()) {
            // rfind at position 0 tests for a prefix; an empty prefix matches every event.
            if (e.rfind(prefix, 0) == 0)
                found.push_back(e);
        }
        return found;
    }
    size_t Count(const std::string& prefix) { return Events(prefix).size(); }

private:
    void Add(std::string event) {
        std::lock_guard lock(Mutex);
        Log.push_back(std::move(event));
    }

    std::mutex Mutex;
    std::vector<std::string> Log;
};

// Runs every synchronised call at once on the worker thread.
inline UiPost InlinePost() {
    return [](std::function<void()> job) { job(); };
}

} // namespace velt::test
