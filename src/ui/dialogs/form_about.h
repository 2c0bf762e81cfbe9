#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace velt {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* owner);

    QLabel* LabelVer;
    QLabel* Image2;
    QPushButton* sBitBtn1;
};

} // namespace velt
