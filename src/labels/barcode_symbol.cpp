/*
 * Turns a label's barcode settings and text into a BarcodeSymbol made of rectangles in module
 * units, using libzint. EncodeBarcode checks the characters with CheckCharacters, encodes to
 * zint's vector output and copies the rectangles. Linear codes get sorted, de-duplicated bars of
 * height 1 plus the human-readable text, while QR keeps its two-dimensional cells. For Code 39 and
 * Interleaved 2 of 5, RelayBars then lays the bars out again with the wide-to-narrow ratio from
 * the settings.
 */
#include "labels/barcode_symbol.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace velt {

namespace {

// Lets unique_ptr free the zint symbol on every return path of EncodeBarcode.
struct ZintDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int ZintId(BarcodeSymbology symbology) {
    switch (symbology) {
    case BarcodeSymbology::Code39:
        return BARCODE_CODE39;
    case BarcodeSymbology::Code128:
        return BARCODE_CODE128;
    case BarcodeSymbology::Ean13:
        return BARCODE_EANX;
    case BarcodeSymbology::Interleaved2of5:
        return BARCODE_C25INTER;
    case BarcodeSymbology::QrCode:
        return BARCODE_QRCODE;
    }
    // Reached only for a value outside the enumerators, which falls back to Code 39.
    return BARCODE_CODE39;
}

bool TwoWidthSymbology(BarcodeSymbology symbology) {
    return symbology == BarcodeSymbology::Code39 || symbology == BarcodeSymbology::Interleaved2of5;
}

// Returns an empty string when the text can be encoded. Otherwise it returns the message for the
// user, naming the first character that is not allowed.
QString CheckCharacters(BarcodeSymbology symbology, const QString& text) {
    const QString title = SymbologyTitle(symbology);
    if (text.isEmpty()) {
        return "нет текста для штрих-кода";
    }
    for (QChar c : text) {
        bool ok = true;
        QString allowed;
        switch (symbology) {
        case BarcodeSymbology::Code39:
            ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                 QStringLiteral(" -.$/+%").contains(c);
            allowed = "цифры, заглавные латинские буквы, пробел и - . $ / + %";
            break;
        case BarcodeSymbology::Code128:
            // Accepts printable ASCII only, codes 32 through 126.
            ok = c.unicode() >= 32 && c.unicode() < 127;
            allowed = "латинские буквы, цифры и знаки ASCII";
            break;
        case BarcodeSymbology::Ean13:
        case BarcodeSymbology::Interleaved2of5:
            ok = c >= '0' && c <= '9';
            allowed = "только цифры";
            break;
        case BarcodeSymbology::QrCode:
            // Any character is accepted for QR; zint receives the text as UTF-8.
            break;
        }
        if (!ok) {
            return QString("недопустимый символ «%1» для %2 (допустимы %3)")
                .arg(c)
                .arg(title, allowed);
        }
    }
    // The length is checked after the characters, so a letter is reported before a wrong digit
    // count.
    if (symbology == BarcodeSymbology::Ean13 && text.size() != 12 && text.size() != 13) {
        return "для EAN-13 нужно 12 или 13 цифр";
    }
    return {};
}

// libzint 2.11 lays Code 39 out at 2:1 and 2 of 5 at 3:1; the design asks for its own
// ratio, so every bar and gap is classified narrow or wide and laid out again.
void RelayBars(BarcodeSymbol& symbol, double ratio) {
    if (symbol.Bars.empty()) {
        return;
    }
    // The quiet zones at both ends keep the widths zint gave them.
    const double leadingQuiet = symbol.Bars.front().left();
    const double trailingQuiet = symbol.Width - symbol.Bars.back().right();
    // Widths above 1.5 modules count as wide and become `ratio`; all others become 1. Example:
    // with ratio 2.5, zint's 2-module Code 39 bar becomes 2.5 and its 1-module bar stays 1.
    auto relaid = [ratio](double width) { return width > 1.5 ? ratio : 1.0; };
    double x = leadingQuiet;
    double previousEnd = leadingQuiet;
    for (auto& bar : symbol.Bars) {
        // zint supplies only bars, so each gap is derived from the previous bar's end. Touching
        // pieces give a gap of 0, which adds nothing.
        const double gap = bar.left() - previousEnd;
        if (gap > 0) {
            x += relaid(gap);
        }
        previousEnd = bar.right();
        bar = QRectF(x, 0, relaid(bar.width()), 1);
        x = bar.right();
    }
    // Width is the new end of the last bar plus the original trailing quiet zone.
    symbol.Width = x + trailingQuiet;
}

} // namespace

QString SymbologyTitle(BarcodeSymbology symbology) {
    switch (symbology) {
    case BarcodeSymbology::Code39:
        return "Code 39";
    case BarcodeSymbology::Code128:
        return "Code 128";
    case BarcodeSymbology::Ean13:
        return "EAN-13";
    case BarcodeSymbology::Interleaved2of5:
        return "Interleaved 2 of 5";
    case BarcodeSymbology::QrCode:
        return "QR Code";
    }
    return {};
}

// `symbol` is replaced only on success; on failure it is left as it was and `error` holds the
// reason.
bool EncodeBarcode(const BarcodeSettings& settings, const QString& text, BarcodeSymbol& symbol,
                   QString& error) {
    error = CheckCharacters(settings.Symbology, text);
    if (!error.isEmpty()) {
        return false;
    }
    std::unique_ptr<zint_symbol, ZintDeleter> zint(ZBarcode_Create());
    if (!zint) {
        error = "нет памяти для штрих-кода";
        return false;
    }
    zint->symbology = ZintId(settings.Symbology);
    // Quiet zones are included in the vector width, which RelayBars uses to measure the margins
    // before the first bar and after the last.
    zint->output_options |= BARCODE_QUIET_ZONES;
    zint->show_hrt = 0;
    zint->scale = 0.5f; // one vector unit per module
    if (settings.CheckSum && TwoWidthSymbology(settings.Symbology)) {
        // zint treats option_2 = 1 as a request for the optional check digit; here it is asked for
        // only with the two two-width symbologies.
        zint->option_2 = 1;
    }
    const QByteArray data = text.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        zint.get(), reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<int>(data.size()), 0);
    // Warnings below ZINT_ERROR still count as success, while a missing vector is treated as a
    // failure.
    if (result >= ZINT_ERROR || !zint->vector) {
        error = QString("ошибка штрих-кода: %1").arg(QString::fromUtf8(zint->errtxt));
        return false;
    }

    BarcodeSymbol encoded;
    encoded.Matrix = settings.Symbology == BarcodeSymbology::QrCode;
    encoded.Width = zint->vector->width;
    // Linear symbols get height 1, leaving the bar height to the label layout.
    encoded.Height = encoded.Matrix ? zint->vector->height : 1;
    for (auto* r = zint->vector->rectangles; r; r = r->next) {
        encoded.Bars.push_back(encoded.Matrix ? QRectF(r->x, r->y, r->width, r->height)
                                              : QRectF(r->x, 0, r->width, 1));
    }
    if (!encoded.Matrix) {
        // Sorting left to right gives RelayBars the order of bars and gaps it walks.
        std::sort(encoded.Bars.begin(), encoded.Bars.end(),
                  [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        // Guard bars of EAN come as separate pieces at the same place.
        encoded.Bars.erase(std::unique(encoded.Bars.begin(), encoded.Bars.end()),
                           encoded.Bars.end());
        // This is the text zint prints under the bars. For Code 39 the surrounding '*' marks are
        // dropped, so "*A12*" becomes "A12".
        encoded.Text = QString::fromUtf8(reinterpret_cast<const char*>(zint->text));
        if (settings.Symbology == BarcodeSymbology::Code39 && encoded.Text.size() >= 2 &&
            encoded.Text.startsWith('*') && encoded.Text.endsWith('*')) {
            encoded.Text = encoded.Text.mid(1, encoded.Text.size() - 2);
        }
    }
    if (TwoWidthSymbology(settings.Symbology)) {
        // The ratio is held between 2.0 and 3.0, so a setting of 4 is laid out at 3.
        RelayBars(encoded, std::clamp(settings.WideRatio, 2.0, 3.0));
    }
    symbol = std::move(encoded);
    return true;
}

} // namespace velt
