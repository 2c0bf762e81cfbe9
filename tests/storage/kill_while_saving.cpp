/*
 * Runs the crash-during-save rounds. Each round forks a child that saves in a loop and writes one
 * byte to a pipe after every finished save. The parent waits for the first byte, sleeps a random
 * share of twice the time that first save took, then kills the child with SIGKILL and reaps it.
 * Only after that does it count the target's temporary files and call the caller's check, so the
 * check sees the file exactly as the kill left it. A failed pipe, fork or first save records a
 * gtest failure and ends the rounds.
 */
#include "kill_while_saving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velt {

namespace {

// Counts entries in the target's folder whose names start with the target's file name plus "." and
// end in ".tmp". For /x/VeltMaster.ini, VeltMaster.ini.ab12.tmp counts but VeltMaster.ini.bak does
// not. directory_iterator throws if the folder cannot be read.
int TemporaryFilesOf(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = path.filename().string() + ".";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        count += name.starts_with(prefix) && name.ends_with(".tmp") ? 1 : 0;
    }
    return count;
}

// Runs only in the forked child. It reports each finished save with one byte, so the parent knows
// a complete save exists before it kills. When the byte does not go through, the child leaves by
// _exit, which skips the exit handlers it inherited from the parent.
[[noreturn]] void SaveForever(int reportFd, const std::function<void(int)>& saveOnce) {
    for (int n = 0;; ++n) {
        saveOnce(n);
        if (::write(reportFd, "s", 1) != 1)
            ::_exit(1);
    }
}

// Waits (generously) for the child's first finished save; false when none came.
bool FirstSaveDone(int reportFd) {
    // Waits up to 60 seconds. A dead child also makes the pipe readable, because the parent holds
    // no write end, but then the read returns 0 and the result is false.
    pollfd fd{reportFd, POLLIN, 0};
    char byte;
    return ::poll(&fd, 1, 60000) == 1 && ::read(reportFd, &byte, 1) == 1;
}

} // namespace

KillRounds KillWhileSaving(const std::string& target, int rounds,
                           const std::function<void(int)>& saveOnce,
                           const std::function<void()>& check) {
    KillRounds result;
    // Seeded afresh on each run, so the kill moments differ between runs.
    std::mt19937 random(std::random_device{}());
    // Stops early once the current test has any failure, including one raised by an earlier
    // check().
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
        int report[2];
        if (::pipe(report) != 0) {
            ADD_FAILURE() << "pipe failed";
            break;
        }
        // Timed from before the fork, so the measured span covers starting the child as well as
        // its first save.
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        // Child side: it keeps only the write end, and SaveForever never returns.
        if (child == 0) {
            ::close(report[0]);
            SaveForever(report[1], saveOnce);
        }
        ::close(report[1]);
        // The parent's write end is already closed here, so once the child is gone the read end
        // sees end of file instead of waiting.
        if (child < 0) {
            ::close(report[0]);
            ADD_FAILURE() << "fork failed";
            break;
        }
        const bool saved = FirstSaveDone(report[0]);
        // One save took about this long; the kill lands anywhere in the next two.
        const auto save = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        if (saved) {
            // Example: if the first report came 3000 µs after the start, the sleep is drawn from 0
            // to 6000 µs.
            std::uniform_int_distribution<long> delay(0, 2 * save.count());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        }
        ::kill(child, SIGKILL);
        // The child is killed and reaped even when no save came, so no process is left behind.
        // Reaping before looking at the files means the child can no longer touch them.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(report[0]);
        if (!saved) {
            ADD_FAILURE() << "the child never finished a save";
            break;
        }
        ++result.Kills;
        const int leftovers = TemporaryFilesOf(target);
        // A kill that found at least one leftover temporary file counts as landing mid-save.
        result.MidSave += leftovers > 0 ? 1 : 0;
        result.MostLeftovers = std::max(result.MostLeftovers, leftovers);
        // Labels any failure raised inside check() with the round number, counted from 1.
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        check();
    }
    return result;
}

} // namespace velt
