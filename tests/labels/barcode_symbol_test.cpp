/*
 * Tests EncodeBarcode from the outside. A parameter table gives each symbology valid and invalid
 * texts; a valid text must produce bars, and an invalid one must fail with a message containing a
 * set fragment. Further tests measure Code 39 bar widths against the wide ratio, the clamping of a
 * ratio above 3, the check character added to the shown text, and the shape of a QR symbol. Each
 * test builds its own settings, symbol and error string, so no state carries from one case to the
 * next.
 */
#include "labels/barcode_symbol.h"

#include <gtest/gtest.h>

#include <set>

namespace velt {
namespace {

// One table row: settings stay at their defaults except Symbology, so every row is encoded with
// the same ratio and without a check character.
struct TextCase {
    const char* Name;
    BarcodeSymbology Symbology;
    QString Text;
    const char* Error; // part of the message; nullptr when the text is valid
};

class BarcodeText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BarcodeText, IsCheckedBeforeEncoding) {
    BarcodeSettings settings;
    settings.Symbology = GetParam().Symbology;
    BarcodeSymbol symbol;
    QString error;
    const bool ok = EncodeBarcode(settings, GetParam().Text, symbol, error);
    if (GetParam().Error) {
        EXPECT_FALSE(ok);
        // The match is a substring, so a row needs only the distinctive part of the message, such
        // as the quoted bad character «a».
        EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().Error))) << error.toStdString();
    } else {
        EXPECT_TRUE(ok) << error.toStdString();
        EXPECT_FALSE(symbol.Bars.empty());
    }
}

// The last argument names each generated test after its row, so a failure is reported as, for
// example, Cases/BarcodeText.Code39Cyrillic.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarcodeText,
    ::testing::Values(
        TextCase{"Code39Serial", BarcodeSymbology::Code39, "83700001", nullptr},
        TextCase{"Code39AllSigns", BarcodeSymbology::Code39, "AZ09 -.$/+%", nullptr},
        TextCase{"Code39LowerCase", BarcodeSymbology::Code39, "83700a01", "«a»"},
        TextCase{"Code39Asterisk", BarcodeSymbology::Code39, "1*2", "«*»"},
        TextCase{"Code39Cyrillic", BarcodeSymbology::Code39, "83Б", "«Б»"},
        TextCase{"Code39Empty", BarcodeSymbology::Code39, "", "нет текста"},
        TextCase{"Code128Ascii", BarcodeSymbology::Code128, "Velt-83700001 a", nullptr},
        TextCase{"Code128Cyrillic", BarcodeSymbology::Code128, "Вел", "«В»"},
        TextCase{"Ean13Twelve", BarcodeSymbology::Ean13, "590123412345", nullptr},
        TextCase{"Ean13Short", BarcodeSymbology::Ean13, "12345", "12 или 13"},
        TextCase{"Ean13Letter", BarcodeSymbology::Ean13, "59012341234A", "«A»"},
        TextCase{"TwoOfFiveDigits", BarcodeSymbology::Interleaved2of5, "83700001", nullptr},
        TextCase{"TwoOfFiveLetter", BarcodeSymbology::Interleaved2of5, "8370A", "«A»"},
        TextCase{"QrCyrillic", BarcodeSymbology::QrCode, "Плата 83700001", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// Code 39: every character is 6 narrow and 3 wide elements plus a narrow gap, with
// start and stop characters and quiet zones of 10 narrow modules on each side.
TEST(BarcodeSymbolCode39, WideElementsFollowTheRatio) {
    // Worked width for ratio 2.5: 10 characters × (6 + 7.5) = 135, plus 9 gaps and 20 quiet
    // modules, gives 164.
    for (double ratio : {2.0, 2.5, 3.0}) {
        BarcodeSettings settings;
        settings.WideRatio = ratio;
        BarcodeSymbol symbol;
        QString error;
        ASSERT_TRUE(EncodeBarcode(settings, "83700001", symbol, error));
        std::set<double> widths;
        for (const QRectF& bar : symbol.Bars) {
            widths.insert(bar.width());
            // Every bar spans the same vertical range, 0 to 1, whatever its width.
            EXPECT_EQ(bar.top(), 0);
            EXPECT_EQ(bar.height(), 1);
        }
        // Exactly two widths may appear: narrow 1 and wide equal to the ratio.
        EXPECT_EQ(widths, (std::set<double>{1.0, ratio})) << ratio;
        // 8 text characters plus the start and stop characters.
        const int characters = 8 + 2;
        EXPECT_DOUBLE_EQ(symbol.Width, characters * (6 + 3 * ratio) + (characters - 1) + 20)
            << ratio;
        // The first bar begins right after the left quiet zone of 10 narrow modules.
        EXPECT_EQ(symbol.Bars.front().left(), 10);
        EXPECT_EQ(symbol.Text, "83700001");
    }
}

TEST(BarcodeSymbolCode39, RatioOutsideTheStandardIsClamped) {
    BarcodeSettings settings;
    settings.WideRatio = 7;
    BarcodeSymbol symbol;
    QString error;
    ASSERT_TRUE(EncodeBarcode(settings, "1", symbol, error));
    double widest = 0;
    for (const QRectF& bar : symbol.Bars) {
        widest = std::max(widest, bar.width());
    }
    // A ratio of 7 is expected to be cut to 3, so no bar of "1" is wider than 3.
    EXPECT_EQ(widest, 3);
}

TEST(BarcodeSymbolCode39, CheckCharacterIsShownInTheText) {
    BarcodeSettings settings;
    settings.CheckSum = true;
    BarcodeSymbol symbol;
    QString error;
    ASSERT_TRUE(EncodeBarcode(settings, "83700001", symbol, error));
    // The check character is appended, so 8 digits become 9 characters with the original text
    // first.
    EXPECT_EQ(symbol.Text.size(), 9);
    EXPECT_TRUE(symbol.Text.startsWith("83700001"));
}

TEST(BarcodeSymbolQr, IsAMatrixOfSquareModules) {
    BarcodeSettings settings;
    settings.Symbology = BarcodeSymbology::QrCode;
    BarcodeSymbol symbol;
    QString error;
    ASSERT_TRUE(EncodeBarcode(settings, "83700001", symbol, error));
    // A QR symbol is flagged as a matrix, is as wide as it is high, and has no text printed under
    // it.
    EXPECT_TRUE(symbol.Matrix);
    EXPECT_EQ(symbol.Width, symbol.Height);
    EXPECT_TRUE(symbol.Text.isEmpty());
}

} // namespace
} // namespace velt
