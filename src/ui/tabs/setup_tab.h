#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;

namespace velt {

class TFrameParam;
class TVerdictPanel;
class TabHost;

// The Setup tab ("TabSheetSetup"): the board's stored parameters, each written back with
// its row's button, the verdict panel, and how long the board has been online.
class TSetupTab : public QWidget {
    Q_OBJECT
public:
    explicit TSetupTab(TabHost& host, QWidget* parent = nullptr);

    // The board's answer for a row ("SN=", "CV=", "CS=", "CW=", "SV=", "SP="), the value
    // in board bytes; false for any other key.
    bool ParamAnswer(const std::string& key, const std::string& value);
    // A new board: the rows empty.
    void Reset();
    // The clock line: minutes and seconds online, or that the board cannot be reached.
    void ShowOnline(bool online, uint32_t elapsedMs);
    // Opening the tab puts its pattern on the LCD while the board is idle.
    void Shown();
    // The serial number in its row as the operator sees it.
    QString SerialNumber() const;
    // The board's history line, shown above the verdict panel.
    void AddHistoryLine(QWidget* line);
    // The verdict panel's fault texts from the settings.
    void LoadFaultTexts();
    // After the access password, asks the server for a new serial number.
    void GetNewSerialNumber();
    // The verdict panel's recording (TVerdictPanel::Record).
    TVerdictPanel& Verdicts() { return *VerdictPanel; }

signals:
    // A good board's verdict was taken by the server.
    void GoodBoardRecorded();

private:
    void FitOnlineClock();
    void WriteRow(TFrameParam* row, const char* requestWord);
    void FrameSNButtonWriteClick();
    void FrameSPButtonWriteClick();

    TabHost& Host;
    TFrameParam* FrameSN;
    TFrameParam* FrameCV;
    TFrameParam* FrameCS;
    TFrameParam* FrameCW;
    TFrameParam* FrameSV;
    TFrameParam* FrameSP;
    TVerdictPanel* VerdictPanel;
    QLabel* LabelOnlineMsg;
    QLabel* LabelOnline;
};

} // namespace velt
