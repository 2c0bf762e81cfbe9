// The main window's print command: one label per marked template.
#include "labels/label_report_list.h"
#include "platform/clock.h"
#include "ui/common/journal_hub.h"
#include "ui/designer/form_barcode.h"
#include "ui/dialogs/form_inp_text.h"
#include "ui/dialogs/form_message.h"
#include "ui/shell/form_brn_main.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/setup_tab.h"

#include <QFileInfo>
#include <QStringList>

namespace velt {

void TFormBrnMain::mPrintClick() {
    QString serial = TabSheetSetup->SerialNumber();
    if (serial.isEmpty() &&
        !InputText(this, QString(), QStringLiteral("Введите серийный номер ..."), serial)) {
        return;
    }
    if (PrintableLabels.Count() == 0) {
        ShowInfo(this,
                 QStringLiteral("Создайте хотя бы одну этикетку в настройках на вкладке "
                                "\"Этикетка\" и пометьте её для печати !"),
                 QStringLiteral("Внимание"), NoAutoClose);
        return;
    }
    const QStringList failures = PrintMarkedLabels(serial);
    if (!failures.isEmpty()) {
        ShowError(this, QStringLiteral("Этикетка не напечатана.\n") + failures.join('\n'),
                  QStringLiteral("Печать этикетки"));
    }
}

QStringList TFormBrnMain::PrintMarkedLabels(const QString& serial) {
    // A label that did not print is said so: the operator would otherwise stick a
    // missing label on nothing.
    QStringList failures;
    for (int i = 0; i < PrintableLabels.Count(); ++i) {
        const LABEL_REPORT* entry = PrintableLabels.At(i);
        const QString path = QString::fromStdString(entry->FN);
        if (!QFileInfo::exists(path)) {
            continue;
        }
        TFormBarcode form(this, TFormBarcode::Preview, QString(), serial,
                          QString::fromStdString(entry->PRN), path);
        const QString name = QFileInfo(path).completeBaseName();
        const bool printed = form.DirectPrint();
        if (!printed) {
            failures << name + ": " + form.LastError();
        }
        // Every print, printed or not, is journaled: labels are reconciled with verdicts.
        JournalService->AddLabel({0, LocalNow(), TrimControls(serial).toStdString(),
                                  name.toStdString(), entry->PRN,
                                  printed ? std::string() : form.LastError().toStdString()});
    }
    return failures;
}

} // namespace velt
