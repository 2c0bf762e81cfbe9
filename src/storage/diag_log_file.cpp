/*
 * Implements the queued, rotating diagnostic log. Write appends records to a bounded deque under
 * one mutex. A single writer thread, started by the constructor, swaps out the whole queue, writes
 * it without holding the lock, and then adds the count to Written. Flush waits on Idle until
 * Written reaches the Queued value it saw, and Stop sets Stopping and joins. Fd and Size belong to
 * the writer thread until that join.
 */
#include "storage/diag_log_file.h"

#include "storage/private_mode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velt {

namespace {

// A line longer than this is cut: one event must never fill a file of its own.
constexpr size_t MaxLineBytes = 4096;

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a zero-byte write is reported as EIO, so Fail has a
        // reason to print.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

DiagLogFile::DiagLogFile(std::string folder, std::string fileName, Limits limits)
    : Folder(folder.empty() || folder.back() == '/' ? folder : folder + "/"),
      Current(Folder + fileName), Limit(limits) {
    Thread = std::thread([this] { Run(); });
}

DiagLogFile::~DiagLogFile() {
    Stop();
}

void DiagLogFile::Write(LogRecord record) {
    {
        std::lock_guard lock(Mutex);
        if (Stopped || Stopping)
            return;
        // A full queue drops the record and only counts it; the writer later reports the count in
        // one line.
        if (Queue.size() >= Limit.MaxQueued) {
            ++Dropped;
            return;
        }
        Queue.push_back(std::move(record));
        ++Queued;
    }
    Wake.notify_one();
}

void DiagLogFile::Flush() {
    std::unique_lock lock(Mutex);
    const uint64_t target = Queued;
    // Ended also releases the wait once the writer thread has returned.
    Idle.wait(lock, [&] { return Written >= target || Ended; });
}

void DiagLogFile::Stop() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_one();
    if (Thread.joinable())
        Thread.join();
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
}

bool DiagLogFile::Failed() const {
    std::lock_guard lock(Mutex);
    return Stopped;
}

std::string DiagLogFile::Rotated(int index) const {
    return index == 0 ? Current : Current + "." + std::to_string(index);
}

std::vector<std::string> DiagLogFile::FileNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < Limit.Files; ++i) {
        struct stat st {};
        if (::stat(Rotated(i).c_str(), &st) == 0)
            names.push_back(Rotated(i));
    }
    return names;
}

void DiagLogFile::Run() {
    std::unique_lock lock(Mutex);
    for (;;) {
        Wake.wait(lock, [&] { return !Queue.empty() || Stopping; });
        // The writer ends only with an empty queue, so Stop still writes out everything queued
        // before it.
        if (Queue.empty()) {
            Ended = true;
            Idle.notify_all();
            return;
        }
        std::deque<LogRecord> batch;
        batch.swap(Queue);
        const size_t dropped = std::exchange(Dropped, 0);
        const bool stopped = Stopped;
        lock.unlock();
        if (!stopped) {
            if (dropped > 0)
                WriteLine("diagnostic log: " + std::to_string(dropped) +
                          " lines dropped, the disk did not keep up\n");
            for (const LogRecord& record : batch)
                WriteLine(FormatLogLine(record));
        }
        lock.lock();
        // Lines are counted even when skipped after a failure, so Flush still returns.
        Written += batch.size();
        Idle.notify_all();
    }
}

bool DiagLogFile::OpenFile() {
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    TightenFolderMode(Folder);
    Fd = ::open(Current.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (Fd < 0)
        return false;
    TightenFileMode(Fd);
    struct stat st {};
    Size = ::fstat(Fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    return true;
}

void DiagLogFile::Rotate() {
    ::close(Fd);
    Fd = -1;
    ::unlink(Rotated(Limit.Files - 1).c_str());
    // The loop runs from the oldest down, so each rename goes into a name just freed: with 5
    // files, .4 is unlinked, then .3 becomes .4, and so on until the current file becomes .1.
    for (int i = Limit.Files - 2; i >= 0; --i)
        ::rename(Rotated(i).c_str(), Rotated(i + 1).c_str());
}

void DiagLogFile::WriteLine(const std::string& formatted) {
    {
        std::lock_guard lock(Mutex);
        if (Stopped)
            return;
    }
    std::string line = formatted;
    if (line.size() > MaxLineBytes) {
        // The line is cut to 4092 bytes and gets "...\n", which makes exactly 4096.
        line.resize(MaxLineBytes - 4);
        line += "...\n";
    }
    // Size > 0 stops a lone line from rotating an empty file. With MaxBytes 1048576, Size 1048000
    // and a 1000-byte line, the file rotates first, and the next step opens a fresh one.
    if (Fd >= 0 && Size > 0 && Size + line.size() > Limit.MaxBytes)
        Rotate();
    if (Fd < 0 && !OpenFile()) {
        Fail(errno);
        return;
    }
    if (!WriteAll(Fd, line)) {
        Fail(errno);
        return;
    }
    Size += line.size();
}

void DiagLogFile::Fail(int error) {
    {
        std::lock_guard lock(Mutex);
        Stopped = true;
        // The discarded lines are counted as written so that a waiting Flush returns.
        Written += Queue.size();
        Queue.clear();
    }
    // One attempt to leave the reason behind; it may well fail the same way.
    const std::string note = "diagnostic log stopped: " + std::string(std::strerror(error)) + "\n";
    if (Fd >= 0)
        WriteAll(Fd, note);
    std::fprintf(stderr, "veltmaster: %s", note.c_str());
}

} // namespace velt
