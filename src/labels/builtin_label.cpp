/*
 * Builds the program's own label design as a new value on each call: one page, a centred memo with
 * the brand text, a Code 39 barcode object holding sample digits, and six variables sharing the
 * same first field and an empty third one.
 */
#include "labels/builtin_label.h"

namespace velt {

LabelTemplate BuiltInLabelTemplate() {
    LabelTemplate label;
    label.Page = LabelPage{70, 40, 1, 1, 1, 1};
    label.Printer = DefaultPrinterName;

    LabelObject memo;
    memo.Kind = LabelObjectKind::Memo;
    memo.Name = "Memo1";
    memo.Bounds = QRectF(7.55906, 11.33859, 238.11039, 34.01577);
    memo.HAlign = LabelHAlign::Center;
    memo.Font.Family = "Arial";
    memo.Font.Size = 27;
    memo.Text = BuiltInBrandText;
    label.Objects.push_back(memo);

    LabelObject barcode;
    barcode.Kind = LabelObjectKind::Barcode;
    barcode.Name = "BarCode";
    barcode.Bounds = QRectF(18.89765, 64.25201, 220, 71.81107);
    barcode.Font.Family = "Arial";
    barcode.Font.Size = 12;
    barcode.Text = "123456789012345";
    barcode.Barcode = BarcodeSettings{BarcodeSymbology::Code39, 2, 1, 0, true, false};
    label.Objects.push_back(barcode);

    // The names are pushed in this order, so Variables always lists them in the order written
    // here.
    for (const char* name : {"NCOMP", "IMEI", "PO", "YEAR", "MONTH", "DATE"}) {
        label.Variables.push_back({" Стенд", name, ""});
    }
    return label;
}

} // namespace velt
