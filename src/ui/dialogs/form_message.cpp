/*
 * The program's message box and the helpers that show it. ShowMessageBox logs the text, fills the
 * box, sets its display time and runs it modally. A 100 ms timer, started in the constructor,
 * counts that time down and closes the box with result 1 when it reaches zero. Every close goes
 * through done, which saves the placement and stops the timer. ShowInfo shows a notice with a
 * display time, and ShowError an error box that stays until the operator closes it.
 */
#include "ui/dialogs/form_message.h"

#include "ui/common/diagnostic_log.h"
#include "ui/common/form_placement.h"
#include "ui/common/pictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velt {

TFormMessage::TFormMessage(QWidget* owner)
    : QDialog(owner, owner ? Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           : Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("FormMessage");
    setFont(TahomaFont(21));
    resize(542, 321);

    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFont(TahomaFont(16));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    sBitBtn = new QPushButton(QStringLiteral("    Да"), this);
    sBitBtn->setObjectName("sBitBtn");
    sBitBtn->setFixedHeight(57);
    sBitBtn->setDefault(true);
    sBitBtn->setIconSize(QSize(32, 32));
    connect(sBitBtn, &QPushButton::clicked, this, [this] { done(1); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1, 1);
    layout->addWidget(sBitBtn);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFormMessage::Timer1Timer);
    Timer1->start();
}

void TFormMessage::Timer1Timer() {
    // A display time of 0 never counts down, so the box waits for the operator.
    if (Remaining == 0) {
        return;
    }
    // For example, 3000 ms takes 30 ticks, so the box closes itself after about 3 s.
    Remaining -= static_cast<uint32_t>(Timer1->interval());
    if (Remaining == 0) {
        done(1);
    }
}

void TFormMessage::SetMessage(const QString& text, const QString& caption, bool closeStyle) {
    setWindowTitle(caption);
    Panel1->setText(text);
    if (closeStyle) {
        sBitBtn->setIcon(SvgPixmap("close_32", 32));
        sBitBtn->setText(QStringLiteral("  Закрыть"));
    } else {
        sBitBtn->setIcon(SvgPixmap("accept_32", 32));
        // Two blanks, Cyrillic "О", Latin "K".
        sBitBtn->setText(QStringLiteral("  ОK"));
    }
}

void TFormMessage::showEvent(QShowEvent* event) {
    RestoreFormPlacement(*this);
    QDialog::showEvent(event);
}

void TFormMessage::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Escape all close the box with result 1, the same as its button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        done(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormMessage::done(int result) {
    SaveFormPlacement(*this);
    Timer1->stop();
    QDialog::done(result);
}

void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, uint32_t timeMs,
                    bool closeStyle) {
    // What the operator was told is what a maintainer asks about first.
    if (closeStyle) {
        qCWarning(VeltUi).noquote() << QStringLiteral("error box \"%1\": %2").arg(caption, text);
    } else {
        qCInfo(VeltUi).noquote() << QStringLiteral("message box \"%1\": %2").arg(caption, text);
    }
    TFormMessage dialog(owner);
    dialog.SetMessage(text, caption, closeStyle);
    dialog.SetTimeLeft(timeMs);
    dialog.exec();
}

void ShowInfo(QWidget* owner, const QString& text, const QString& caption, uint32_t timeMs) {
    ShowMessageBox(owner, text, caption, timeMs, false);
}

void ShowError(QWidget* owner, const QString& text, const QString& caption) {
    // NoAutoClose keeps an error box open until the operator closes it.
    ShowMessageBox(owner, text, caption, NoAutoClose, true);
}

} // namespace velt
