/*
 * Sets up and fills the database tab's list of server log entries, and converts the log between a
 * list of lines, the CR LF text the tab keeps, and a CSV file. SetupLogView has to run before
 * ShowServerLog: it creates the six columns from LogColumns, and ShowServerLog reads the same
 * table to centre cells. ShowServerLog parses each raw line with ParseServerLogLine, numbers the
 * rows from 1 and adds a cached picture for the entry. WriteLogCsv splits the kept text back into
 * lines with LogLines and writes a header, then one parsed row per line.
 */
#include "ui/tabs/database_log_view.h"

#include "records/server_log.h"
#include "storage/csv_writer.h"
#include "ui/common/pictures.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace velt {

namespace {

// One column: its header caption, its starting width in pixels, and whether its header and cells
// are centred.
struct Column {
    const char* Caption;
    int Width;
    bool Centred;
};

// The order matches the cells ShowServerLog fills: number, date, time, event text, name, code. Six
// entries give six columns. With the last column not stretched, the list is 700 pixels wide.
constexpr Column LogColumns[] = {{"№", 60, false},        {"Дата", 100, true}, {"Время", 100, true},
                                 {"Событие", 280, false}, {"ФИО", 120, false}, {"Код", 40, true}};

// "DataBase 16" is drawn by resources/images/database_16.svg.
QIcon LogImage(int index) {
    // One icon per LogImageNames entry, built on first use and kept afterwards. The index must lie
    // from 0 to LogImageNames.size() - 1; ShowServerLog passes only non-negative ones.
    static QIcon images[LogImageNames.size()];
    if (images[index].isNull()) {
        // The resource name is the picture's name in lower case with spaces turned into
        // underscores, drawn by SvgPixmap at 16 pixels.
        const QString name =
            QString::fromLatin1(LogImageNames[index]).toLower().replace(QLatin1Char(' '), '_');
        images[index] = QIcon(SvgPixmap(name, 16));
    }
    return images[index];
}

// toStdString gives UTF-8, the encoding the parser receives.
ServerLogLine Parse(const QString& line) {
    return ParseServerLogLine(line.toStdString());
}

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

void SetupLogView(QTreeWidget* list) {
    // A flat list: no expand marks in the first column, and a click selects the whole row.
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setIconSize(QSize(16, 16));
    list->setColumnCount(static_cast<int>(std::size(LogColumns)));
    // The header is built as an item so that each caption can be centred on its own; setHeaderItem
    // hands ownership of the item to the list.
    auto* header = new QTreeWidgetItem;
    for (int i = 0; i < list->columnCount(); ++i) {
        header->setText(i, QString::fromUtf8(LogColumns[i].Caption));
        if (LogColumns[i].Centred) {
            header->setTextAlignment(i, Qt::AlignCenter);
        }
    }
    list->setHeaderItem(header);
    for (int i = 0; i < list->columnCount(); ++i) {
        list->setColumnWidth(i, LogColumns[i].Width);
    }
    list->header()->setStretchLastSection(false);
    // The selection stays as bright when the list loses the focus.
    QPalette palette = list->palette();
    // Copies the active highlight colours into the inactive group, so the unfocused list looks the
    // same as the focused one.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    list->setPalette(palette);
}

void ShowServerLog(QTreeWidget* list, const QStringList& lines) {
    // Painting is off while the list is cleared and refilled, and the items are added in one call
    // at the end, so a long log is drawn once instead of once per row.
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < lines.size(); ++i) {
        const ServerLogLine entry = Parse(lines[i]);
        auto* item = new QTreeWidgetItem;
        // Row numbers run from 1 and end with a dot: "1.", "2.", and so on.
        item->setText(0, QString::number(i + 1) + QLatin1Char('.'));
        item->setText(1, Text(entry.Date));
        item->setText(2, Text(entry.Time));
        item->setText(3, Text(entry.Text));
        item->setText(4, Text(entry.Name));
        item->setText(5, Text(entry.CodeColumn()));
        const int image = entry.ImageIndex();
        // The index is stored even when it is -1 and no icon is set.
        item->setData(0, LogImageRole, image);
        if (image >= 0) {
            item->setIcon(0, LogImage(image));
        }
        for (int column = 0; column < list->columnCount(); ++column) {
            if (LogColumns[column].Centred) {
                item->setTextAlignment(column, Qt::AlignCenter);
            }
        }
        items.append(item);
    }
    list->addTopLevelItems(items);
    list->setUpdatesEnabled(true);
}

QString LogText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        // The last line gets CR LF too, and an empty list gives an empty string.
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

QStringList LogLines(const QString& logText) {
    QStringList lines = logText.split(QStringLiteral("\r\n"));
    // Every line ends with CR LF, so the last piece is the empty rest after it.
    lines.removeLast();
    return lines;
}

bool WriteLogCsv(const QString& logText, const std::string& fileName) {
    CsvWriter csv;
    // When the file cannot be created, nothing is written and the call fails.
    if (!csv.Create(fileName)) {
        return false;
    }
    csv.WriteLine(LogCsvHeader());
    const QStringList lines = LogLines(logText);
    for (int i = 0; i < lines.size(); ++i) {
        // LogCsvFields receives the zero-based line index together with the parsed entry.
        csv.WriteLine(LogCsvFields(i, Parse(lines[i])));
    }
    // The result of Close is the overall result, so a write error that shows up only on closing
    // still counts as a failure.
    return csv.Close();
}

} // namespace velt
