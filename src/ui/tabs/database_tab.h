#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace velt {

class TServerRequestStrip;
class TabHost;

// The database tab ("TabSheetDataBase"): a board's log read back from the production
// server off the UI thread, copied or exported to CSV.
class TDatabaseTab : public QWidget {
    Q_OBJECT
public:
    TDatabaseTab(TabHost& host, QWidget* parent = nullptr);

    // The serial number last asked for and the list's column widths, from the settings
    // and back.
    void LoadSettings();
    void SaveSettings() const;
    void RestoreColumns();

private:
    void ButtonDbGetClick();
    void pmDbCopyClick();
    void pmDB2CSVClick();

    TabHost& Host;
    QLineEdit* EditDbSerNum;
    QTreeWidget* ListViewDb;
    QPushButton* ButtonDbGet;
    TServerRequestStrip* DbRequest;
    QMenu* PopupMenuDb;
    QAction* pmDbCopy;
    QAction* pmDB2CSV;
    // The last log read from the server, every line ended by CR LF.
    QString DbLogText;
};

} // namespace velt
