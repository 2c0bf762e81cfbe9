/*
 * Polls every 2 ms for the active modal dialog and tags it with a property so that it is handled
 * only once. For each new dialog it appends the texts of its nonempty labels, joined by spaces,
 * then runs the next queued action.
 */
#include "label_dialog_recorder.h"

#include <QApplication>
#include <QLabel>

namespace velt {

ModalRecorder::ModalRecorder() {
    Poll.setInterval(2);
    QObject::connect(&Poll, &QTimer::timeout, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A dialog is answered once; a later one may reuse its address.
        if (!dialog || dialog->property("veltRecorded").toBool()) {
            return;
        }
        dialog->setProperty("veltRecorded", true);
        QStringList labels;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                labels << label->text();
            }
        }
        Texts << labels.join(' ');
        // With no action left the dialog is rejected, so an unexpected message never blocks the
        // test.
        if (Actions.empty()) {
            dialog->reject();
            return;
        }
        auto action = std::move(Actions.front());
        Actions.pop_front();
        action(dialog);
    });
    Poll.start();
}

ModalRecorder::~ModalRecorder() {
    Poll.stop();
}

} // namespace velt
