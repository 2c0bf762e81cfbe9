// The ".fr3" label template reader over any file: a template it accepts must save and load
// again, and from then on stay the same through every further save and load.
#include "labels/label_template_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace velt;

namespace {

void QuietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(QuietQt);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LabelTemplate label;
    QString error;
    if (!ReadLabelTemplate(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), label,
            error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray saved = WriteLabelTemplate(label);
    LabelTemplate again;
    if (!ReadLabelTemplate(saved, again, error))
        std::abort();
    if (WriteLabelTemplate(again) != saved)
        std::abort();
    return 0;
}
