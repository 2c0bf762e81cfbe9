/*
 * Turns a template into what is painted. PrepareLabel copies the page and each object in order and
 * replaces the placeholders in memo and barcode texts through ExpandVariables. It then encodes
 * barcodes and decodes pictures, collecting one message per object that fails while still keeping
 * that object. Prepared objects therefore line up index by index with the template's objects.
 */
#include "labels/prepared_label.h"

namespace velt {

namespace {

std::optional<QString> ValueOf(const QString& name, const LabelTemplate& label,
                               const LabelValueCallback& values) {
    // A value from the callback wins; otherwise the first template variable whose name matches
    // exactly is used.
    if (values) {
        if (auto value = values(name)) {
            return value;
        }
    }
    for (const auto& variable : label.Variables) {
        if (variable.Name == name) {
            return variable.Value;
        }
    }
    return std::nullopt;
}

} // namespace

QString ExpandVariables(const QString& text, const LabelTemplate& label,
                        const LabelValueCallback& values) {
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf('[', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(']', open + 1);
        // With no '[' left, or no ']' after it, the rest is copied unchanged, so "a[b" stays
        // "a[b".
        if (close < 0) {
            result += text.mid(from);
            return result;
        }
        result += text.mid(from, open - from);
        const QString name = text.mid(open + 1, close - open - 1);
        const auto value = ValueOf(name, label, values);
        // With X=5, "A[X]B" becomes "A5B", and an unknown "[Y]" is kept as written. "[[X]]" reads
        // the name "[X", which is not found, so the whole text stays. Values are not scanned
        // again, so a value holding "[Z]" is inserted verbatim.
        result += value ? *value : text.mid(open, close - open + 1);
        from = close + 1;
    }
}

PreparedLabel PrepareLabel(const LabelTemplate& label, const LabelValueCallback& values) {
    PreparedLabel prepared;
    prepared.Page = label.Page;
    for (const auto& object : label.Objects) {
        PreparedObject item;
        item.Object = object;
        switch (object.Kind) {
        case LabelObjectKind::Memo:
            item.Object.Text = ExpandVariables(object.Text, label, values);
            break;
        case LabelObjectKind::Barcode:
            item.Object.Text = ExpandVariables(object.Text, label, values);
            // The encoder gets the expanded text. On failure its message stays in item.Error for
            // painting and is also added to the label's error list under the object's name.
            if (!EncodeBarcode(object.Barcode, item.Object.Text, item.Symbol, item.Error)) {
                prepared.Errors << QString("Штрих-код «%1»: %2").arg(object.Name, item.Error);
            }
            break;
        case LabelObjectKind::Picture:
            // A picture without data is no error; only bytes that QImage cannot decode add a
            // message.
            if (!object.Picture.isEmpty() && !item.Image.loadFromData(object.Picture)) {
                prepared.Errors << QString("Рисунок «%1»: неизвестный формат").arg(object.Name);
            }
            break;
        case LabelObjectKind::Line:
        case LabelObjectKind::Rectangle:
            break;
        }
        prepared.Objects.push_back(std::move(item));
    }
    return prepared;
}

} // namespace velt
