#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace velt::test {

// A private cupsd with two cups-pdf queues (scripts/cups-test-env) for one test suite.
// Queue names are unique per run, since cups-pdf keeps their settings in /etc/cups.
class CupsQueues {
public:
    // Starts cupsd with the queues prefix + "A_…" and prefix + "B_…", and points libcups
    // at it (libcups reads the server once, so call this before any printer is asked for).
    void Start(const QString& prefix);
    void Stop();

    bool Started() const { return IsStarted; }
    // Not empty when CUPS cannot run on this machine: the tests skip with it.
    const QString& SkipReason() const { return Skip; }
    const QString& StartError() const { return Error; }

    // The folder that holds the queues' output, ending without a slash.
    QString Folder() const { return Dir ? Dir->path() : QString(); }
    int PdfCount(const QString& queue) const;
    // The newest PDF of a queue once it holds `count` and its jobs have left the queue.
    QString WaitForPdf(const QString& queue, int count) const;

    QString QueueA;
    QString QueueB;

private:
    std::unique_ptr<QTemporaryDir> Dir;
    bool IsStarted = false;
    QString Skip;
    QString Error;
};

} // namespace velt::test
