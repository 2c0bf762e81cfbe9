// The Indicator tab: the "@ID=" request and the tab's two basic checks. The LCD frame
// and its patterns come with the Indicator tab's work.
#include "ui/form_brn_main.h"

#include "ui/check_pictures.h"
#include "ui/pictures.h"

#include <QLabel>
#include <QTabWidget>

namespace velt {

void TFormBrnMain::BuildIndicatorTab() {
    TabSheetInd = new QWidget;
    TabSheetInd->setObjectName("TabSheetInd");
    PageControl1->addTab(TabSheetInd, QStringLiteral(" Индикатор "));
    auto* hint =
        new QLabel(QStringLiteral("Нажмите на любой сегмент индикатора для ручного управления..."),
                   TabSheetInd);
    hint->setFont(TahomaFont(16));
    hint->move(16, 16);
    ImageAllSeg = MakeCheckPictures(TabSheetInd, "ImageAllSeg", 16, 230);
    ImageSegNone = MakeCheckPictures(TabSheetInd, "ImageSegNone", 16, 266);
}

// Nine symbols as eighteen upper-case hexadecimal digits.
void TFormBrnMain::SendIndicator(const std::array<uint8_t, 9>& symbols) {
    std::string request = "@ID=";
    static const char digits[] = "0123456789ABCDEF";
    for (const uint8_t symbol : symbols) {
        request += digits[symbol >> 4];
        request += digits[symbol & 0x0F];
    }
    QueueCommand(request);
}

void TFormBrnMain::StepIndicatorRun() {}

} // namespace velt
