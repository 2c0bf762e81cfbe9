#pragma once

#include "platform/cp1251.h"

#include <QString>
#include <string>

namespace velt {

// Board bytes (Windows-1251) shown on screen, and what the operator typed put on the wire.
inline QString FromBoard(const std::string& bytes) {
    return QString::fromStdString(Cp1251ToUtf8(bytes));
}
inline std::string ToBoard(const QString& text) {
    return Utf8ToCp1251(text.toStdString());
}

// Blanks and control characters (code below 33) removed at both ends.
inline QString TrimControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32) {
        ++first;
    }
    while (last > first && text[last - 1].unicode() <= 32) {
        --last;
    }
    return text.mid(first, last - first);
}

} // namespace velt
