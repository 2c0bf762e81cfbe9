#pragma once

class QComboBox;
class QString;

namespace velt {

// The remembered fault texts: the items of the verdict panel's combo box, newest first,
// kept in section "ERRORS" of the settings under the keys "0", "1", ...
inline constexpr int FaultTextsMax = 30;

// Appends the stored texts up to the first missing key; blank ones are skipped.
void LoadFaultTexts(QComboBox* box);

// Puts a text not yet in the list (letter case ignored) first, drops the oldest beyond
// the limit and rewrites the section. Returns false when the text was known already.
bool RememberFaultText(QComboBox* box, const QString& text);

} // namespace velt
