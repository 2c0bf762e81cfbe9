/*
 * Fills a label report with a bench's texts. Fixed barcode objects get their text at once, and
 * template variables are resolved later through a callback that calls StandVariableValue.
 */
#include "labels/stand_label_values.h"

namespace velt {

QString StandVariableValue(const QString& name, const StandLabelTexts& texts,
                           const LocalDateTime& today) {
    // Zero-padded to two digits, e.g. month 3 gives "03".
    auto twoDigits = [](int value) { return QString("%1").arg(value, 2, 10, QChar('0')); };
    if (name == "IMEI") {
        return texts.Barcode;
    }
    if (name == "NCOMP") {
        return texts.Ncomp;
    }
    if (name == "YEAR") {
        return QString("%1").arg(today.Year, 4, 10, QChar('0'));
    }
    if (name == "MONTH") {
        return twoDigits(today.Month);
    }
    if (name == "DATE") {
        return twoDigits(today.Day);
    }
    return {};
}

void ApplyStandTexts(LabelReport& report, const StandLabelTexts& texts) {
    for (const char* name : {"BarCode", "BarCode1", "BarCode2", "BarCode3", "BarCode4"}) {
        report.SetObjectText(name, texts.Barcode);
    }
    report.SetObjectText("BarCodeNComp", texts.Ncomp);
    // The callback holds its own copy of texts, and LocalNow is read each time the report asks for
    // a value, not when this function runs.
    report.SetValueCallback([texts](const QString& name) -> std::optional<QString> {
        return StandVariableValue(name, texts, LocalNow());
    });
}

} // namespace velt
