/*
 * Declares the about dialog, which is built entirely in its constructor.
 */
#pragma once

#include <QDialog>

namespace velt {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* owner);
};

} // namespace velt
