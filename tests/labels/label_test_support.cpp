/*
 * Helpers for the label tests that run pdftoppm and zbarimg through RunTool, measure rasterised
 * pages and paint a prepared report into an image. RasterisePdf and DecodeBarcodesInPdf pass files
 * through temporary folders that are deleted when each function returns, so every result is read
 * back before then. EnsureGuiApp creates the application object only once.
 */
#include "label_test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace velt::test {

void EnsureGuiApp() {
    // argc and argv are static because QGuiApplication keeps references to them for its whole
    // life.
    static int argc = 1;
    static char name[] = "labels_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app;
    // Calls after the first find an instance already there and do nothing.
    if (!QGuiApplication::instance()) {
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
}

int RunTool(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.start(program, arguments);
    // -1 covers a program that does not start within 10 s and one still running after 30 s, which
    // is killed and then reaped.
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
    // A crashed program gives -1 whatever exit code it reported.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QImage RasterisePdf(const QString& pdfPath, int dpi) {
    QTemporaryDir dir;
    // With -singlefile pdftoppm appends ".png" to base, so the image is read from dir/page.png
    // before dir is removed on return.
    const QString base = dir.filePath("page");
    if (RunTool("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdfPath, base}) !=
        0) {
        return {};
    }
    return QImage(base + ".png");
}

QSizeF DarkSizeMm(const QImage& page, int dpi) {
    QRect dark;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // A default QRect is null, and uniting a null rect with another gives the other, so
            // dark grows from the first dark pixel. Example: dark columns 10 to 309 at 300 dpi
            // make 300 px, and 300 × 25.4 / 300 = 25.4 mm.
            if (qGray(page.pixel(x, y)) < 128) {
                dark |= QRect(x, y, 1, 1);
            }
        }
    }
    return QSizeF(dark.size()) * 25.4 / dpi;
}

QStringList DecodeBarcodesInPdf(const QString& pdfPath) {
    const QImage page = RasterisePdf(pdfPath);
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    // The failure comes back as one list entry, so a test that compares decoded values prints it.
    if (page.isNull() || !page.save(png)) {
        return {"pdftoppm failed"};
    }
    QString text;
    // zbarimg's exit code is ignored; each non-empty line of its raw output is one decoded value.
    RunTool("zbarimg", {"--raw", "-q", png}, &text);
    return text.split('\n', Qt::SkipEmptyParts);
}

QImage RenderPrepared(const LabelReport& report, double pixelsPerMm) {
    const LabelPage& page = report.Prepared().Page;
    QImage image(qRound(page.WidthMm * pixelsPerMm), qRound(page.HeightMm * pixelsPerMm),
                 QImage::Format_ARGB32);
    // The gray fill shows which parts of the page the report leaves unpainted.
    image.fill(Qt::gray);
    QPainter painter(&image);
    report.Paint(painter, pixelsPerMm);
    painter.end();
    return image;
}

} // namespace velt::test
