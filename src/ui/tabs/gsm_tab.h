#pragma once

#include "ui/tabs/check_pictures.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velt {

class TabHost;

// The GSM tab ("TabSheetGsm"): starts and stops the worker's GSM modem check, lists its
// progress lines and judges the signal level it reports against the operator's norm.
class TGsmTab : public QWidget {
    Q_OBJECT
public:
    explicit TGsmTab(TabHost& host, QWidget* parent = nullptr);

    // The norm's bounds from the settings.
    void LoadSettings();
    // Opening the tab empties the list, returns to idle and puts the tab's pattern on the
    // board's LCD.
    void Shown();
    // The check's progress line and its result, as the worker reports them.
    void AddLine(const QString& text);
    void ShowLevel(bool ok, int level);
    // A new board: the mark turns red.
    void Reset();

private:
    void ButtonGsmStartClick();
    void ButtonGsmStopClick();
    // Idle: "Определить уровень сигнала" enabled, "Прервать" disabled; measuring the reverse.
    void SetMeasuring(bool measuring);

    TabHost& Host;
    CheckPictures ImageGLev;
    QPushButton* ButtonGsmStart;
    QPushButton* ButtonGsmStop;
    QListWidget* ListBoxGsm;
    QLabel* LabelGsmResult;
    QLineEdit* EditGsmMin;
    QLineEdit* EditGsmMax;
};

} // namespace velt
