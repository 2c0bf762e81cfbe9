#pragma once

#include "labels/label_report.h"
#include "platform/clock.h"

#include <QString>

namespace velt {

// What the bench puts on a label: the board's serial number as the barcode text and
// an order number (NCOMP).
struct StandLabelTexts {
    QString Barcode;
    QString Ncomp;
};

// Values of the stand's variables: "IMEI" the barcode text, "NCOMP" the order number,
// "YEAR" (yyyy), "MONTH" (mm) and "DATE" (dd) of `today`; any other name is empty.
QString StandVariableValue(const QString& name, const StandLabelTexts& texts,
                           const LocalDateTime& today);

// Gives "BarCode" and "BarCode1".."BarCode4" the barcode text and "BarCodeNComp" the
// order number, where the template has such objects, and answers the variables with
// StandVariableValue for the date of the active clock at preparation.
void ApplyStandTexts(LabelReport& report, const StandLabelTexts& texts);

} // namespace velt
