// The GSM tab's controls; the measurement comes with the GSM tab's work.
#include "ui/form_brn_main.h"

#include "ui/check_pictures.h"
#include "ui/pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velt {

// Stacks three parts on the tab: a 53 px top panel with the check pictures and the start and stop
// buttons, the message list taking all spare height (stretch 1), and a 45 px bottom row with the
// result and the norm range. The buttons get no connections here.
void TFormBrnMain::BuildGsmTab() {
    TabSheetGsm = new QWidget;
    TabSheetGsm->setObjectName("TabSheetGsm");
    PageControl1->addTab(TabSheetGsm, QStringLiteral(" GSM "));

    auto* top = new QWidget(TabSheetGsm);
    top->setObjectName("sPanel2");
    top->setFixedHeight(53);
    ImageGLev = MakeCheckPictures(top, "ImageGLev", 38, 8);
    auto* start = new QPushButton(QStringLiteral("Определить уровень сигнала"), top);
    start->setObjectName("ButtonGsmStart");
    // The top panel has no layout, so the buttons sit at fixed positions. Each is 255 px wide, and
    // stop begins 18 px after start ends (76 + 255 = 331, then 349).
    start->setGeometry(76, 12, 255, 25);
    auto* stop = new QPushButton(QStringLiteral("Прервать"), top);
    stop->setObjectName("ButtonGsmStop");
    stop->setGeometry(349, 12, 255, 25);
    // Stop starts disabled, and nothing in this method enables it.
    stop->setEnabled(false);

    ListBoxGsm = new QListWidget(TabSheetGsm);
    ListBoxGsm->setObjectName("ListBoxGsm");

    auto* bottom = new QWidget(TabSheetGsm);
    bottom->setObjectName("sPanel3");
    bottom->setFixedHeight(45);
    auto* result = new QLabel(QStringLiteral("Результат:"), bottom);
    result->setFont(TahomaFont(19));
    LabelGsmResult = new QLabel(QStringLiteral("---"), bottom);
    LabelGsmResult->setObjectName("LabelGsmResult");
    LabelGsmResult->setFont(TahomaFont(19));
    EditGsmMin = new QLineEdit(bottom);
    EditGsmMin->setObjectName("EditGsmMin");
    // The norm's lower and upper bounds sit in two 32 px edits, shown as "min ... max".
    EditGsmMin->setFixedWidth(32);
    EditGsmMax = new QLineEdit(bottom);
    EditGsmMax->setObjectName("EditGsmMax");
    EditGsmMax->setFixedWidth(32);
    auto* norm = new QHBoxLayout(bottom);
    norm->addWidget(result);
    norm->addWidget(LabelGsmResult);
    // The stretch pushes the norm group to the right edge, away from the result.
    norm->addStretch(1);
    norm->addWidget(new QLabel(QStringLiteral("Норма:"), bottom));
    norm->addWidget(EditGsmMin);
    norm->addWidget(new QLabel(QStringLiteral("..."), bottom));
    norm->addWidget(EditGsmMax);

    auto* page = new QVBoxLayout(TabSheetGsm);
    // Zero margins let the panels and list reach the tab's edges.
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(top);
    page->addWidget(ListBoxGsm, 1);
    page->addWidget(bottom);
}

void TFormBrnMain::ShowGsmLevel(bool, int) {}

} // namespace velt
