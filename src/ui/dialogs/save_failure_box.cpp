/*
 * Writes each file a window saves as it closes. When a write fails, it logs the failure and shows
 * a warning box with the reason, so the operator can retry or give that file up. SaveErrorText
 * turns the errno into operator text, and AskRetry builds and runs the box. SaveAtClose repeats
 * each save until it succeeds or is abandoned. Giving up one file does not stop the later ones.
 */
#include "ui/dialogs/save_failure_box.h"

#include "ui/common/diagnostic_log.h"

#include <QMessageBox>
#include <QPushButton>

#include <cerrno>
#include <cstring>

namespace velt {

namespace {

// True for "Повторить".
bool AskRetry(QWidget* owner, const CloseSave& save, int error) {
    const QString text = QStringLiteral("Не удалось сохранить %1 в файл\n%2\n\n%3.")
                             .arg(save.What, save.FileName, SaveErrorText(error));
    qCWarning(VeltUi).noquote() << "error box: " + text;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка сохранения"), text,
                    QMessageBox::NoButton, owner);
    box.setObjectName("FormSaveFailed");
    QPushButton* retry = box.addButton(QStringLiteral("Повторить"), QMessageBox::AcceptRole);
    retry->setObjectName("ButtonRetry");
    QPushButton* discard =
        box.addButton(QStringLiteral("Закрыть без сохранения"), QMessageBox::RejectRole);
    discard->setObjectName("ButtonDiscard");
    box.setDefaultButton(retry);
    box.setEscapeButton(discard);
    box.exec();
    // Any outcome other than the retry button counts as giving up, including Escape, which maps to
    // the discard button.
    return box.clickedButton() == retry;
}

} // namespace

// Access and read-only errors share one text, and a full disk or quota shares another. Zero (no
// code set) reads as unknown. Any other code falls to the C library's message in the local 8-bit
// encoding.
QString SaveErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Нет права записи в папку (она только для чтения)");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("На диске нет свободного места");
    case 0:
        return QStringLiteral("Причина неизвестна");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool SaveAtClose(QWidget* owner, const std::vector<CloseSave>& saves) {
    bool all = true;
    for (const CloseSave& save : saves) {
        // Starts at zero for each file, so a first failure that sets no code shows the
        // unknown-reason text.
        int error = 0;
        // There is no retry limit: the loop only ends on success or when the operator gives up.
        while (!save.Save(error)) {
            if (!AskRetry(owner, save, error)) {
                qCWarning(VeltUi).noquote() << "closed without saving" << save.What;
                all = false;
                break;
            }
        }
    }
    return all;
}

} // namespace velt
