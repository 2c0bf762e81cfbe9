#include "label_test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace velt::test {

void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "labels_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
}

int RunTool(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return -1;
    }
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output) {
        *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList DecodeBarcodesInPdf(const QString& pdfPath) {
    QTemporaryDir dir;
    const QString base = dir.filePath("page");
    if (RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdfPath, base}) != 0) {
        return {"pdftoppm failed"};
    }
    QString text;
    RunTool("zbarimg", {"--raw", "-q", base + ".png"}, &text);
    return text.split('\n', Qt::SkipEmptyParts);
}

QImage RenderPrepared(const LabelReport& report, double pixelsPerMm) {
    const LabelPage& page = report.Prepared().Page;
    QImage image(qRound(page.WidthMm * pixelsPerMm), qRound(page.HeightMm * pixelsPerMm),
                 QImage::Format_ARGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    report.Paint(painter, pixelsPerMm);
    painter.end();
    return image;
}

} // namespace velt::test
