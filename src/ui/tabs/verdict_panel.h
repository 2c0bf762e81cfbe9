#pragma once

#include <QFrame>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace velt {

struct RecordMessage;
struct VerdictEntry;
class TRadioGroup;
class TServerRequestStrip;
class TabHost;

// The Setup tab's verdict panel: the bench's verdict on the board journaled and sent to
// the production database, and a new serial number asked of it. Both requests run off
// the UI thread; "Запрос к серверу ..." with "Прервать" shows while one runs.
class TVerdictPanel : public QFrame {
    Q_OBJECT
public:
    // `boardSerial` gives the serial number the verdict is recorded under.
    TVerdictPanel(TabHost& host, std::function<QString()> boardSerial, QWidget* parent);

    // Selects a verdict item (-1: none) and shows the panel for it.
    void SelectVerdict(int item);
    // Fills the fault texts from the settings.
    void LoadFaultTexts();
    // After the operator's yes, asks the server for a new serial number.
    void GetNewSerialNumber();

signals:
    // A good board's verdict was taken by the server.
    void GoodBoardRecorded();
    // The server issued a new serial number, for the operator to write to the board.
    void SerialNumberIssued(int32_t number);

private:
    void RadioGroupResultClick();
    void ButtonToDBClick();
    // Journals the verdict and sends it off the UI thread.
    void RecordEntry(const VerdictEntry& entry);
    void VerdictDone(const RecordMessage& message, bool good, const QString& comment);

    TabHost& Host;
    std::function<QString()> BoardSerial;
    TRadioGroup* RadioGroupResult;
    QLabel* LabelNoError;
    QComboBox* ComboBoxError;
    QPushButton* ButtonToDB;
    TServerRequestStrip* Requests;
    bool ReadingBack = false; // the board is being asked before its verdict is journaled
};

} // namespace velt
