#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace velt {

// Report units: 1/96 inch, the unit of object positions and font sizes.
constexpr double ReportUnitsPerMm = 96.0 / 25.4;

enum class LabelObjectKind { Memo, Barcode, Line, Rectangle, Picture };
enum class LabelHAlign { Left, Center, Right };
enum class LabelVAlign { Top, Center, Bottom };
enum class BarcodeSymbology { Code39, Code128, Ean13, Interleaved2of5, QrCode };

struct LabelFont {
    QString Family = "Arial";
    double Size = 13; // pixels of 1/96 inch
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;

    bool operator==(const LabelFont&) const = default;
};

struct BarcodeSettings {
    BarcodeSymbology Symbology = BarcodeSymbology::Code39;
    double WideRatio = 2;  // wide to narrow element width (Code 39, 2 of 5), 2..3
    double Zoom = 1;       // share of the object's width the symbol takes, centred; 0.1..1
    int Rotation = 0;      // degrees: 0, 90, 180 or 270
    bool ShowText = true;  // readable text under the bars
    bool CheckSum = false; // optional check character where the symbology has one

    bool operator==(const BarcodeSettings&) const = default;
};

// One object of a label. A plain value, so that a designer can copy a whole template
// for undo. Fields that a kind does not use keep their defaults and are not stored.
struct LabelObject {
    LabelObjectKind Kind = LabelObjectKind::Memo;
    QString Name;
    // Report units from the top-left corner inside the page margins. A line runs from
    // the top-left corner to the bottom-right one; its width or height may be 0.
    QRectF Bounds;
    QString Text; // memo and barcode text; "[NAME]" is replaced by a variable's value
    LabelFont Font;
    LabelHAlign HAlign = LabelHAlign::Left;
    LabelVAlign VAlign = LabelVAlign::Top;
    bool WordWrap = true;
    BarcodeSettings Barcode;
    QColor LineColor = Qt::black; // lines, rectangles and memo frames
    double LineWidth = 1;         // report units
    bool Frame = false;           // memo: draw a frame
    QColor FillColor = Qt::transparent;
    QByteArray Picture; // encoded image (PNG, JPEG...)
    bool KeepAspect = true;

    bool operator==(const LabelObject&) const = default;
};

// A report variable; categories are names that begin with a blank, as " Стенд".
struct LabelVariable {
    QString Category;
    QString Name;
    QString Value;

    bool operator==(const LabelVariable&) const = default;
};

struct LabelPage {
    double WidthMm = 70;
    double HeightMm = 40;
    double MarginLeftMm = 1;
    double MarginTopMm = 1;
    double MarginRightMm = 1;
    double MarginBottomMm = 1;

    bool operator==(const LabelPage&) const = default;
};

// A whole label template as stored in a ".fr3" file.
struct LabelTemplate {
    LabelPage Page;
    std::vector<LabelObject> Objects; // painted in this order; the last is on top
    std::vector<LabelVariable> Variables;
    QString Script;
    QString Printer; // the template's own printer; DefaultPrinterName means the system's

    bool operator==(const LabelTemplate&) const = default;

    // Index of the first object of that name (exact), or -1.
    int IndexOf(const QString& name) const;
    LabelObject* Find(const QString& name);
    const LabelObject* Find(const QString& name) const;
    // Topmost object under a point in report units (lines within `tolerance`), or -1.
    int ObjectAt(QPointF point, double tolerance = 3) const;
    // A name not used yet: the kind's base name followed by the smallest free number.
    QString FreeName(LabelObjectKind kind) const;
};

inline const QString DefaultPrinterName = QStringLiteral("По умолчанию");

QString BaseNameOf(LabelObjectKind kind);

// Whether a point (report units) lies on an object: inside its box, or for a line
// within `tolerance` of it.
bool ObjectContains(const LabelObject& object, QPointF point, double tolerance);

} // namespace velt
