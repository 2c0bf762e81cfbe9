/*
 * Drives the cups-test-env script to start and stop a private cupsd with two queues inside a
 * temporary folder, and polls that folder for the PDFs the queues write. Stop calls the script's
 * stop only after a successful Start, and it always drops the folder.
 */
#include "cups_queues.h"

#include "label_test_support.h"

#include <QDir>
#include <QThread>
#include <QUuid>

namespace velt::test {

namespace {

const QString Script = QStringLiteral(VELT_SOURCE_DIR "/scripts/cups-test-env");

} // namespace

void CupsQueues::Start(const QString& prefix) {
    Dir = std::make_unique<QTemporaryDir>();
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
    QueueA = prefix + "A_" + suffix;
    QueueB = prefix + "B_" + suffix;
    QString output;
    const int code = RunTool(Script, {"start", Dir->path(), QueueA, QueueB}, &output);
    // Exit code 77 from the script means CUPS cannot run here; the reason goes into Skip and
    // IsStarted stays false.
    if (code == 77) {
        Skip = "CUPS cannot run here; see the message of " + Script;
        return;
    }
    if (code != 0 || !output.trimmed().startsWith("CUPS_SERVER=")) {
        Error = QString("cups-test-env start failed (%1): %2").arg(code).arg(output);
        return;
    }
    IsStarted = true;
    // The script prints CUPS_SERVER=<address>; only the part after the prefix goes into the
    // environment for libcups.
    qputenv("CUPS_SERVER", output.trimmed().mid(QString("CUPS_SERVER=").size()).toUtf8());
}

void CupsQueues::Stop() {
    if (IsStarted) {
        RunTool(Script, {"stop", Dir->path()});
        IsStarted = false;
    }
    Dir.reset();
}

int CupsQueues::PdfCount(const QString& queue) const {
    return QDir(Folder() + "/out/" + queue).entryList({"*.pdf"}, QDir::Files).size();
}

QString CupsQueues::WaitForPdf(const QString& queue, int count) const {
    const QDir out(Folder() + "/out/" + queue);
    // At most 300 polls 100 ms apart, about 30 s in all; if the PDFs never appear, the result is
    // an empty string.
    for (int i = 0; i < 300; ++i) {
        QString jobs;
        RunTool("lpstat", {"-o", queue}, &jobs);
        const auto files = out.entryInfoList({"*.pdf"}, QDir::Files, QDir::Time);
        // The wait ends when lpstat lists no jobs, at least count PDFs exist and the newest one,
        // sorted first by time, is not empty.
        if (jobs.trimmed().isEmpty() && files.size() >= count && files.front().size() > 0) {
            return files.front().filePath();
        }
        QThread::msleep(100);
    }
    return {};
}

} // namespace velt::test
