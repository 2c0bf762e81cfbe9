#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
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
    // Records a verdict as "Записать" does (the board asked again, journaled, sent) and
    // hands the outcome to `done`; `refused` when a server request was still running by
    // then. False, with neither called, when one runs now.
    bool Record(bool good, const QString& comment, std::function<void(const RecordMessage&)> done,
                std::function<void()> refused = nullptr);
    // The fault texts as the list offers them, and a text to keep at its top.
    QStringList FaultTexts() const;
    void RememberFault(const QString& text);

signals:
    // "Записать" was pressed: the operator records this board by hand.
    void ManualRecord();
    // A good board's verdict was taken by the server.
    void GoodBoardRecorded();
    // The server issued a new serial number, for the operator to write to the board.
    void SerialNumberIssued(int32_t number);

private:
    void RadioGroupResultClick();
    void ButtonToDBClick();
    // Journals the verdict and sends it off the UI thread.
    bool RecordEntry(const VerdictEntry& entry, std::function<void(const RecordMessage&)> done);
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
