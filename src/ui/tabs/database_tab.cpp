/*
 * Builds the database tab: a serial-number field with "Получить" above the log list, and a context
 * menu to copy the log or export it to CSV. Clicking the button clears the list and the kept text,
 * then starts a GetLog call through a TServerRequestStrip on the host's shared request runner. A
 * work lambda does the call, and a finishing lambda either reports the failure or converts the
 * lines into DbLogText and the list. Copy and export both read DbLogText, so after a failed or
 * aborted read they get empty text. The settings calls store the serial number and the column
 * widths.
 */
#include "ui/tabs/database_tab.h"

#include "records/server_texts.h"
#include "ui/common/csv_export.h"
#include "ui/common/form_placement.h"
#include "ui/common/server_request.h"
#include "ui/common/server_request_strip.h"
#include "ui/common/settings_access.h"
#include "ui/dialogs/form_message.h"
#include "ui/dialogs/form_ok_dialog.h"
#include "ui/tabs/database_log_view.h"
#include "ui/tabs/tab_host.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace velt {

TDatabaseTab::TDatabaseTab(TabHost& host, QWidget* parent) : QWidget(parent), Host(host) {
    setObjectName("TabSheetDataBase");
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("S/N"), this));
    EditDbSerNum = new QLineEdit(this);
    EditDbSerNum->setObjectName("EditDbSerNum");
    strip->addWidget(EditDbSerNum);
    ButtonDbGet = new QPushButton(QStringLiteral("Получить"), this);
    ButtonDbGet->setObjectName("ButtonDbGet");
    strip->addWidget(ButtonDbGet);
    // The strip runs on the host's request runner, the same runner whose busy state controls the
    // button below.
    DbRequest =
        new TServerRequestStrip("PanelDbRequest", "ButtonDbBreak", &Host.ServerRequests(), this);
    strip->addWidget(DbRequest);
    strip->addStretch(1);
    ListViewDb = new QTreeWidget(this);
    ListViewDb->setObjectName("ListViewDb");
    SetupLogView(ListViewDb);
    auto* page = new QVBoxLayout(this);
    page->addLayout(strip);
    page->addWidget(ListViewDb, 1);

    PopupMenuDb = new QMenu(this);
    PopupMenuDb->setObjectName("PopupMenuDb");
    pmDbCopy = PopupMenuDb->addAction(QStringLiteral("Копировать"));
    pmDbCopy->setObjectName("pmDbCopy");
    pmDB2CSV = PopupMenuDb->addAction(QStringLiteral("Экспорт в CSV файл ..."));
    pmDB2CSV->setObjectName("pmDB2CSV");
    ListViewDb->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens where the click was: the position arrives in viewport coordinates and is
    // mapped to screen coordinates.
    connect(ListViewDb, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenuDb->popup(ListViewDb->viewport()->mapToGlobal(at));
    });
    connect(ButtonDbGet, &QPushButton::clicked, this, &TDatabaseTab::ButtonDbGetClick);
    // The button follows the runner: it is disabled for as long as any request is running. The
    // button is the context object, so the connection ends when the button is destroyed.
    connect(&Host.ServerRequests(), &ServerRequestRunner::BusyChanged, ButtonDbGet,
            [this](bool busy) { ButtonDbGet->setEnabled(!busy); });
    connect(pmDbCopy, &QAction::triggered, this, &TDatabaseTab::pmDbCopyClick);
    connect(pmDB2CSV, &QAction::triggered, this, &TDatabaseTab::pmDB2CSVClick);
}

void TDatabaseTab::ButtonDbGetClick() {
    // Keeps a second request from starting while one is still running.
    if (Host.ServerRequests().Busy()) {
        return;
    }
    // The list and the text are cleared before the request starts, so a failed or aborted read
    // leaves both empty instead of showing the previous board's log.
    ListViewDb->clear();
    DbLogText.clear();
    // The reply, the lines and the success flag are shared through a shared_ptr, so the work
    // lambda and the finishing lambda see the same object whichever of them runs last.
    struct Outcome {
        SERVER_SER_NUM Reply;
        std::vector<std::string> Lines;
        bool Ok = false;
    };
    auto outcome = std::make_shared<Outcome>();
    DbRequest->Start(
        ReadServerConfig(),
        [outcome, serial = EditDbSerNum->text().toStdString()](ProductionServer& server) {
            outcome->Ok = server.GetLog(outcome->Reply, DeviceType, serial, outcome->Lines);
        },
        [this, outcome](const ProductionServer& server, bool aborted) {
            if (!outcome->Ok) {
                // An aborted request fails silently. Any other failure shows the server's error
                // box and then the text for the reply's status code.
                if (!aborted) {
                    ShowServerErrorBox(this, server);
                    ShowError(this, QString::fromStdString(StatusText(outcome->Reply)),
                              QStringLiteral("Ошибка"));
                }
                return;
            }
            // Bytes that are not UTF-8 show as replacement characters rather than vanish.
            QStringList log;
            for (const std::string& line : outcome->Lines) {
                // Passing the length explicitly converts every byte of the line.
                log.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
            }
            // The text is stored before the list is filled, so copy and export match what is
            // shown.
            DbLogText = LogText(log);
            ShowServerLog(ListViewDb, log);
        });
}

void TDatabaseTab::pmDbCopyClick() {
    CopyTextToClipboard(DbLogText);
}

void TDatabaseTab::pmDB2CSVClick() {
    // The writer is given the kept CR LF text. An empty file name means there is nothing to offer
    // to open.
    const QString fileName = ExportCsvFile(
        this, [this](const std::string& file) { return WriteLogCsv(DbLogText, file); });
    if (fileName.isEmpty()) {
        return;
    }
    // The path is shown to the operator with native separators; the file itself is opened through
    // a local-file URL.
    const QString path = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    if (AskYesNo(this,
                 QStringLiteral("Отчет сохранен в виде файла \nдля Microsoft Excel или "
                                "OpenOffice...\nОткрыть сохраненный файл ?"),
                 path)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    }
}

void TDatabaseTab::LoadSettings() {
    // A serial number of "1" is used when no setting has been stored.
    EditDbSerNum->setText(SetupText("DbSerNum", QStringLiteral("1")));
}

void TDatabaseTab::SaveSettings() const {
    WriteIniText(SetupSection, "DbSerNum", EditDbSerNum->text());
    // The widths are read back separately by RestoreColumns, not by LoadSettings.
    WriteColumnWidths(ListViewDb);
}

void TDatabaseTab::RestoreColumns() {
    ReadColumnWidths(ListViewDb);
}

} // namespace velt
