/*
 * Keeps the fault-text combo box and the settings section "ERRORS" in step. Loading reads keys 0,
 * 1, ... in order. Remembering changes the items and then erases and rewrites the whole section
 * from the box, so the keys always run from 0 without gaps, in the order shown.
 */
#include "ui/tabs/fault_texts.h"

#include "storage/app_folders.h"
#include "ui/common/settings_access.h"
#include "ui/tabs/board_text.h"

#include <QComboBox>
#include <string>

namespace velt {

namespace {

constexpr const char* ErrorsSection = "ERRORS";

} // namespace

void LoadFaultTexts(QComboBox* box) {
    const TFastIniFile* ini = SettingsIni();
    // When there is no settings file, the box keeps only the items it already has.
    if (!ini) {
        return;
    }
    // Reading stops at the first missing key: if "3" is missing, "4" and any later keys are never
    // read.
    for (int n = 0; ini->ValueExists(ErrorsSection, std::to_string(n)); ++n) {
        const QString text =
            TrimControls(ReadIniText(ErrorsSection, std::to_string(n).c_str(), QString()));
        if (!text.isEmpty()) {
            box->addItem(text);
        }
    }
}

bool RememberFaultText(QComboBox* box, const QString& text) {
    // A fixed-string search ignores letter case.
    if (box->findText(text, Qt::MatchFixedString) >= 0) {
        return false;
    }
    // The edit keeps what the operator typed while the items change under it.
    const QString typed = box->currentText();
    // Trims the list to one below the limit before inserting. With 30 items and a limit of 30, one
    // item is dropped, and after the insert there are 30 again.
    while (box->count() >= FaultTextsMax) {
        box->removeItem(box->count() - 1);
    }
    box->insertItem(0, text);
    // With no current item, the new first item does not replace the edit text, and the saved text
    // is put back in its place.
    box->setCurrentIndex(-1);
    box->setEditText(typed);
    if (TFastIniFile* ini = SettingsIni()) {
        // The section is erased first, so keys left over from earlier contents cannot remain once
        // the new list is written.
        ini->EraseSection(ErrorsSection);
    }
    for (int n = 0; n < box->count(); ++n) {
        WriteIniText(ErrorsSection, std::to_string(n).c_str(), box->itemText(n));
    }
    return true;
}

} // namespace velt
