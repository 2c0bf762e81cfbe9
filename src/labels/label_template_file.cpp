/*
 * Converts a LabelTemplate to and from the XML of a template file. WriteLabelTemplate emits Page,
 * Print, Variables, Script and Objects in that order, using the enum tables, Number, XmlSafe and
 * WriteTextElement so that numbers and text read back unchanged. TemplateReader parses with typed
 * attribute helpers that check each value against a range or a table and record only the first
 * problem. It fills a fresh template and hands it over only when nothing failed. The file
 * functions add replacement through QSaveFile, a size limit and the path to every message.
 */
#include "labels/label_template_file.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <optional>

namespace velt {

namespace {

// A missing version attribute reads as 0 and is rejected like any other version that differs from
// this one.
constexpr int FormatVersion = 1;
// Files larger than 64 MiB are refused before readAll pulls them into memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// Far beyond any label, small enough that painting cannot overflow.
constexpr double MaxCoordinate = 1e6;

// Pairs an enum value with its spelling in the file; each table serves both NameOf when writing
// and Choice or ReadObjects when reading, so changing a spelling changes both sides.
template <typename Enum> struct EnumName {
    Enum Value;
    const char* Name;
};

constexpr EnumName<LabelHAlign> HAlignNames[] = {
    {LabelHAlign::Left, "Left"}, {LabelHAlign::Center, "Center"}, {LabelHAlign::Right, "Right"}};
constexpr EnumName<LabelVAlign> VAlignNames[] = {
    {LabelVAlign::Top, "Top"}, {LabelVAlign::Center, "Center"}, {LabelVAlign::Bottom, "Bottom"}};
constexpr EnumName<BarcodeSymbology> SymbologyNames[] = {
    {BarcodeSymbology::Code39, "Code39"},
    {BarcodeSymbology::Code128, "Code128"},
    {BarcodeSymbology::Ean13, "EAN13"},
    {BarcodeSymbology::Interleaved2of5, "2of5Interleaved"},
    {BarcodeSymbology::QrCode, "QRCode"}};
constexpr EnumName<LabelObjectKind> KindNames[] = {{LabelObjectKind::Memo, "Memo"},
                                                   {LabelObjectKind::Barcode, "BarCode"},
                                                   {LabelObjectKind::Line, "Line"},
                                                   {LabelObjectKind::Rectangle, "Rectangle"},
                                                   {LabelObjectKind::Picture, "Picture"}};

template <typename Enum, size_t N>
const char* NameOf(const EnumName<Enum> (&names)[N], Enum value) {
    for (const auto& entry : names) {
        if (entry.Value == value) {
            return entry.Name;
        }
    }
    // A value missing from the table is written with the first entry's name.
    return names[0].Name;
}

QString Number(double value) {
    // Shortest text that reads back to the same double, so that files round-trip exactly.
    char buffer[32];
    // 32 characters fit the shortest form of any double, which is at most 24 characters long;
    // to_chars writes no terminator, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString Flag(bool value) {
    // These are the only two spellings that Boolean accepts when reading.
    return value ? "1" : "0";
}

// XML 1.0 cannot carry most control characters; a file with them would not load again.
QString XmlSafe(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text) {
        // Keeps tab, LF and CR and drops every other character below 0x20, so "a\x01b" becomes
        // "ab".
        if (c.unicode() >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
            safe += c;
        }
    }
    return safe;
}

// An XML reader turns a raw CR LF into LF; a character reference keeps the CR.
void WriteTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeStartElement(name);
    // For "a\r\nb" the pieces are "a" and "\nb", written as a, the reference &#13;, then LF and b;
    // reading resolves the reference back to CR, giving "a\r\nb" again.
    const QStringList pieces = XmlSafe(text).split('\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            xml.writeEntityReference("#13");
        }
        xml.writeCharacters(pieces[i]);
    }
    xml.writeEndElement();
}

void WriteFont(QXmlStreamWriter& xml, const LabelFont& font) {
    xml.writeEmptyElement("Font");
    xml.writeAttribute("family", XmlSafe(font.Family));
    xml.writeAttribute("size", Number(font.Size));
    xml.writeAttribute("bold", Flag(font.Bold));
    xml.writeAttribute("italic", Flag(font.Italic));
    xml.writeAttribute("underline", Flag(font.Underline));
    // HexArgb keeps the alpha channel, so a transparent fill survives the round trip.
    xml.writeAttribute("color", font.Color.name(QColor::HexArgb));
}

void WriteObject(QXmlStreamWriter& xml, const LabelObject& object) {
    // The element name carries the kind, and only the attributes that kind uses are written; on
    // reading, the others keep their defaults.
    xml.writeStartElement(NameOf(KindNames, object.Kind));
    xml.writeAttribute("name", XmlSafe(object.Name));
    xml.writeAttribute("left", Number(object.Bounds.x()));
    xml.writeAttribute("top", Number(object.Bounds.y()));
    xml.writeAttribute("width", Number(object.Bounds.width()));
    xml.writeAttribute("height", Number(object.Bounds.height()));
    switch (object.Kind) {
    case LabelObjectKind::Memo:
        xml.writeAttribute("hAlign", NameOf(HAlignNames, object.HAlign));
        xml.writeAttribute("vAlign", NameOf(VAlignNames, object.VAlign));
        xml.writeAttribute("wordWrap", Flag(object.WordWrap));
        xml.writeAttribute("frame", Flag(object.Frame));
        xml.writeAttribute("lineColor", object.LineColor.name(QColor::HexArgb));
        xml.writeAttribute("lineWidth", Number(object.LineWidth));
        xml.writeAttribute("fill", object.FillColor.name(QColor::HexArgb));
        WriteFont(xml, object.Font);
        WriteTextElement(xml, "Text", object.Text);
        break;
    case LabelObjectKind::Barcode:
        xml.writeAttribute("symbology", NameOf(SymbologyNames, object.Barcode.Symbology));
        xml.writeAttribute("wideRatio", Number(object.Barcode.WideRatio));
        xml.writeAttribute("zoom", Number(object.Barcode.Zoom));
        xml.writeAttribute("rotation", QString::number(object.Barcode.Rotation));
        xml.writeAttribute("showText", Flag(object.Barcode.ShowText));
        xml.writeAttribute("checkSum", Flag(object.Barcode.CheckSum));
        WriteFont(xml, object.Font);
        WriteTextElement(xml, "Text", object.Text);
        break;
    case LabelObjectKind::Line:
        xml.writeAttribute("lineColor", object.LineColor.name(QColor::HexArgb));
        xml.writeAttribute("lineWidth", Number(object.LineWidth));
        break;
    case LabelObjectKind::Rectangle:
        xml.writeAttribute("lineColor", object.LineColor.name(QColor::HexArgb));
        xml.writeAttribute("lineWidth", Number(object.LineWidth));
        xml.writeAttribute("fill", object.FillColor.name(QColor::HexArgb));
        break;
    case LabelObjectKind::Picture:
        xml.writeAttribute("keepAspect", Flag(object.KeepAspect));
        // The picture bytes are the base64 character content of the element itself; the Picture
        // branch of ReadObject reads them back with readElementText.
        xml.writeCharacters(QString::fromLatin1(object.Picture.toBase64()));
        break;
    }
    xml.writeEndElement();
}

// Reads one element tree; the first problem stops it and is kept with its line.
class TemplateReader {
public:
    explicit TemplateReader(const QByteArray& data) : Xml(data) {}

    // Parses into a local template, so the caller's template stays untouched on failure. The
    // message is the recorded problem if there is one, otherwise the XML reader's own error with
    // its line.
    bool Read(LabelTemplate& label, QString& error) {
        LabelTemplate result;
        ReadDocument(result);
        if (!Problem.isEmpty() || Xml.hasError()) {
            error = Problem.isEmpty()
                        ? QString("строка %1: %2").arg(Xml.lineNumber()).arg(Xml.errorString())
                        : Problem;
            return false;
        }
        label = std::move(result);
        return true;
    }

private:
    QXmlStreamReader Xml;
    QString Problem;

    // Every read loop checks this, so parsing stops at the first problem, whether it was found
    // here or by the XML reader.
    bool Failed() const { return !Problem.isEmpty() || Xml.hasError(); }

    // Later failures leave the first message and its line number in place.
    void Fail(const QString& what) {
        if (Problem.isEmpty()) {
            Problem = QString("строка %1: %2").arg(Xml.lineNumber()).arg(what);
        }
    }

    void ReadDocument(LabelTemplate& label) {
        // With no root element nothing is read; Read then reports the XML reader's error if it has
        // one.
        if (!Xml.readNextStartElement()) {
            return;
        }
        if (Xml.name() != QLatin1String("VeltLabel")) {
            // Set directly, so this message carries no line number.
            Problem = QString("это не шаблон этикетки VeltMaster (корневой элемент «%1»)")
                          .arg(Xml.name().toString());
            return;
        }
        const int version = Integer("version", 0);
        if (!Failed() && version != FormatVersion) {
            Fail(QString("неизвестная версия формата %1").arg(version));
        }
        // Child elements may come in any order. Repeated Variables or Objects sections append,
        // while a repeated Page or Print overwrites. Any other element fails the whole read
        // instead of being skipped.
        while (!Failed() && Xml.readNextStartElement()) {
            const auto name = Xml.name();
            if (name == QLatin1String("Page")) {
                ReadPage(label.Page);
            } else if (name == QLatin1String("Print")) {
                label.Printer = Xml.attributes().value("printer").toString();
                Xml.skipCurrentElement();
            } else if (name == QLatin1String("Variables")) {
                ReadVariables(label.Variables);
            } else if (name == QLatin1String("Script")) {
                label.Script = Xml.readElementText();
            } else if (name == QLatin1String("Objects")) {
                ReadObjects(label.Objects);
            } else {
                Unknown();
            }
        }
    }

    void Unknown() { Fail(QString("неизвестный элемент «%1»").arg(Xml.name().toString())); }

    void BadValue(const char* name, QStringView text) {
        Fail(QString("недопустимое значение %1=\"%2\"").arg(name, text.toString()));
    }

    // Tells a missing attribute (nullopt, so the default applies) apart from a present but empty
    // one, which every typed reader below rejects as a bad value.
    std::optional<QStringView> Attribute(const char* name) {
        const auto attributes = Xml.attributes();
        if (!attributes.hasAttribute(QLatin1String(name))) {
            return std::nullopt;
        }
        return attributes.value(QLatin1String(name));
    }

    double Real(const char* name, double fallback, double min = -MaxCoordinate,
                double max = MaxCoordinate) {
        const auto text = Attribute(name);
        if (!text) {
            return fallback;
        }
        bool ok = false;
        const double value = text->toDouble(&ok);
        // Rejects text that is not a number, NaN or infinity, and values outside [min, max]; for
        // example width="-5" on a memo fails, because its minimum is 0.
        if (!ok || !std::isfinite(value) || value < min || value > max) {
            BadValue(name, *text);
            return fallback;
        }
        return value;
    }

    int Integer(const char* name, int fallback) {
        const auto text = Attribute(name);
        if (!text) {
            return fallback;
        }
        bool ok = false;
        // Only integer text passes, so "90.0" for a rotation is a bad value.
        const int value = text->toInt(&ok);
        if (!ok) {
            BadValue(name, *text);
            return fallback;
        }
        return value;
    }

    bool Boolean(const char* name, bool fallback) {
        const auto text = Attribute(name);
        if (!text) {
            return fallback;
        }
        // Only "1" and "0" are accepted; "true" is reported as a bad value.
        if (*text == QLatin1String("1") || *text == QLatin1String("0")) {
            return *text == QLatin1String("1");
        }
        BadValue(name, *text);
        return fallback;
    }

    QColor Color(const char* name, QColor fallback) {
        const auto text = Attribute(name);
        if (!text) {
            return fallback;
        }
        // QColor's string constructor reads the "#AARRGGBB" form the writer produces, as well as
        // the other forms it knows, such as colour names.
        const QColor color(text->toString());
        if (!color.isValid()) {
            Fail(QString("недопустимый цвет %1=\"%2\"").arg(name, text->toString()));
            return fallback;
        }
        return color;
    }

    template <typename Enum, size_t N>
    Enum Choice(const char* name, const EnumName<Enum> (&names)[N], Enum fallback) {
        const auto text = Attribute(name);
        if (!text) {
            return fallback;
        }
        for (const auto& entry : names) {
            // The match is exact and case-sensitive, so hAlign="center" is rejected.
            if (*text == QLatin1String(entry.Name)) {
                return entry.Value;
            }
        }
        BadValue(name, *text);
        return fallback;
    }

    void ReadPage(LabelPage& page) {
        page.WidthMm = Real("width", page.WidthMm, 1, 2000);
        page.HeightMm = Real("height", page.HeightMm, 1, 2000);
        page.MarginLeftMm = Real("marginLeft", page.MarginLeftMm, 0, 1000);
        page.MarginTopMm = Real("marginTop", page.MarginTopMm, 0, 1000);
        page.MarginRightMm = Real("marginRight", page.MarginRightMm, 0, 1000);
        page.MarginBottomMm = Real("marginBottom", page.MarginBottomMm, 0, 1000);
        // Runs only when all six values were read, so it never judges fallbacks. With a width of
        // 70 and margins of 40 and 30, 70 >= 70 fails: some printable width must remain.
        if (!Failed() && (page.MarginLeftMm + page.MarginRightMm >= page.WidthMm ||
                          page.MarginTopMm + page.MarginBottomMm >= page.HeightMm)) {
            Fail("поля страницы больше самой страницы");
        }
        // Page is written as an empty element; skipping also passes over any children it may have
        // instead of failing on them.
        Xml.skipCurrentElement();
    }

    void ReadVariables(std::vector<LabelVariable>& variables) {
        while (!Failed() && Xml.readNextStartElement()) {
            if (Xml.name() != QLatin1String("Variable")) {
                Unknown();
                return;
            }
            const auto attributes = Xml.attributes();
            // Missing attributes become empty strings; names are not checked for emptiness or
            // duplicates.
            variables.push_back({attributes.value("category").toString(),
                                 attributes.value("name").toString(),
                                 attributes.value("value").toString()});
            Xml.skipCurrentElement();
        }
    }

    void ReadFont(LabelFont& font) {
        font.Family = Xml.attributes().value("family").toString();
        font.Size = Real("size", font.Size, 1, 2000);
        font.Bold = Boolean("bold", font.Bold);
        font.Italic = Boolean("italic", font.Italic);
        font.Underline = Boolean("underline", font.Underline);
        font.Color = Color("color", font.Color);
        Xml.skipCurrentElement();
    }

    // Font and Text children of memos and barcodes.
    void ReadTextChildren(LabelObject& object) {
        // Consumes children until the object's end tag; Font and Text are both optional, and a
        // repeated one overwrites the earlier one.
        while (!Failed() && Xml.readNextStartElement()) {
            if (Xml.name() == QLatin1String("Font")) {
                ReadFont(object.Font);
            } else if (Xml.name() == QLatin1String("Text")) {
                object.Text = Xml.readElementText();
            } else {
                Unknown();
            }
        }
    }

    void ReadObjects(std::vector<LabelObject>& objects) {
        while (!Failed() && Xml.readNextStartElement()) {
            // Starts from the struct defaults, so every attribute left out of the file keeps its
            // default.
            LabelObject object;
            const auto kindName = Xml.name();
            bool known = false;
            for (const auto& entry : KindNames) {
                if (kindName == QLatin1String(entry.Name)) {
                    object.Kind = entry.Value;
                    known = true;
                }
            }
            if (!known) {
                // Returns at once, so an object of an unknown kind is never appended.
                Unknown();
                return;
            }
            ReadObject(object);
            objects.push_back(std::move(object));
        }
    }

    void ReadObject(LabelObject& object) {
        object.Name = Xml.attributes().value("name").toString();
        const double left = Real("left", 0);
        const double top = Real("top", 0);
        const bool line = object.Kind == LabelObjectKind::Line;
        // A line runs between two corners in either direction, so its width and height may be
        // negative; every other kind needs 0 or more.
        const double width = Real("width", 0, line ? -MaxCoordinate : 0);
        const double height = Real("height", 0, line ? -MaxCoordinate : 0);
        object.Bounds = QRectF(left, top, width, height);
        switch (object.Kind) {
        case LabelObjectKind::Memo:
            object.HAlign = Choice("hAlign", HAlignNames, object.HAlign);
            object.VAlign = Choice("vAlign", VAlignNames, object.VAlign);
            object.WordWrap = Boolean("wordWrap", object.WordWrap);
            object.Frame = Boolean("frame", object.Frame);
            object.LineColor = Color("lineColor", object.LineColor);
            object.LineWidth = Real("lineWidth", object.LineWidth, 0, 1000);
            object.FillColor = Color("fill", object.FillColor);
            ReadTextChildren(object);
            break;
        case LabelObjectKind::Barcode:
            object.Barcode.Symbology =
                Choice("symbology", SymbologyNames, object.Barcode.Symbology);
            object.Barcode.WideRatio = Real("wideRatio", object.Barcode.WideRatio, 1, 10);
            object.Barcode.Zoom = Real("zoom", object.Barcode.Zoom, 0.01, 100);
            object.Barcode.Rotation = Integer("rotation", object.Barcode.Rotation);
            // Checked only when nothing has failed yet, since Rotation would otherwise hold its
            // fallback; 45 is rejected, while 90 and 180 pass.
            if (!Failed() && object.Barcode.Rotation % 90 != 0) {
                Fail(QString("поворот %1° не кратен 90°").arg(object.Barcode.Rotation));
            }
            object.Barcode.ShowText = Boolean("showText", object.Barcode.ShowText);
            object.Barcode.CheckSum = Boolean("checkSum", object.Barcode.CheckSum);
            ReadTextChildren(object);
            break;
        case LabelObjectKind::Line:
        case LabelObjectKind::Rectangle:
            object.LineColor = Color("lineColor", object.LineColor);
            object.LineWidth = Real("lineWidth", object.LineWidth, 0, 1000);
            object.FillColor = Color("fill", object.FillColor);
            Xml.skipCurrentElement();
            break;
        case LabelObjectKind::Picture: {
            object.KeepAspect = Boolean("keepAspect", object.KeepAspect);
            // readElementText takes the text and moves past the end tag.
            // AbortOnBase64DecodingErrors makes any character outside base64 fail the decode
            // instead of being skipped.
            const QString data = Xml.readElementText();
            const auto decoded = QByteArray::fromBase64Encoding(
                data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                Fail("повреждены данные рисунка");
            }
            object.Picture = *decoded;
            break;
        }
        }
    }
};

} // namespace

QByteArray WriteLabelTemplate(const LabelTemplate& label) {
    QByteArray data;
    QXmlStreamWriter xml(&data);
    // Indents nested elements by two spaces.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement("VeltLabel");
    xml.writeAttribute("version", QString::number(FormatVersion));

    xml.writeEmptyElement("Page");
    xml.writeAttribute("width", Number(label.Page.WidthMm));
    xml.writeAttribute("height", Number(label.Page.HeightMm));
    xml.writeAttribute("marginLeft", Number(label.Page.MarginLeftMm));
    xml.writeAttribute("marginTop", Number(label.Page.MarginTopMm));
    xml.writeAttribute("marginRight", Number(label.Page.MarginRightMm));
    xml.writeAttribute("marginBottom", Number(label.Page.MarginBottomMm));

    xml.writeEmptyElement("Print");
    xml.writeAttribute("printer", XmlSafe(label.Printer));

    // Variables and Objects are written even when empty; the reader accepts both empty and missing
    // sections.
    xml.writeStartElement("Variables");
    for (const auto& variable : label.Variables) {
        xml.writeEmptyElement("Variable");
        xml.writeAttribute("category", XmlSafe(variable.Category));
        xml.writeAttribute("name", XmlSafe(variable.Name));
        xml.writeAttribute("value", XmlSafe(variable.Value));
    }
    xml.writeEndElement();

    WriteTextElement(xml, "Script", label.Script);

    xml.writeStartElement("Objects");
    for (const auto& object : label.Objects) {
        WriteObject(xml, object);
    }
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

bool ReadLabelTemplate(const QByteArray& xml, LabelTemplate& label, QString& error) {
    // Data that is only whitespace gets its own message instead of an XML parse error.
    if (xml.trimmed().isEmpty()) {
        error = "файл пуст";
        return false;
    }
    return TemplateReader(xml).Read(label, error);
}

bool SaveLabelTemplateFile(const LabelTemplate& label, const QString& path, QString& error) {
    // Written aside and renamed over the old file, so a failed save leaves it readable.
    QSaveFile file(path);
    // Open, write and commit run in order, and the first one that fails stops the chain; write
    // returns -1 on failure, and errorString gives the reason for whichever step failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteLabelTemplate(label)) < 0 ||
        !file.commit()) {
        error = QString("Не удалось сохранить шаблон «%1»: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool LoadLabelTemplateFile(const QString& path, LabelTemplate& label, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString("Не удалось открыть шаблон «%1»: %2").arg(path, file.errorString());
        return false;
    }
    // The size is taken from the open file, before anything is read.
    if (file.size() > MaxFileSize) {
        error = QString("Шаблон «%1» слишком велик").arg(path);
        return false;
    }
    QString problem;
    // The reader's message already carries its line; here it is wrapped with the path.
    if (!ReadLabelTemplate(file.readAll(), label, problem)) {
        error = QString("Ошибка в шаблоне «%1»: %2").arg(path, problem);
        return false;
    }
    return true;
}

} // namespace velt
