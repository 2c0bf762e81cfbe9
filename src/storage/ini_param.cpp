/*
 * ASCII-only case folding and line flattening for INI text; TIniParam matches keys through them.
 */
#include "storage/ini_param.h"

namespace velt {

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return line;
}

bool TIniParam::IsKey(std::string_view key) const {
    // An empty key on either side never matches, so a blank lookup cannot hit a keyless parameter.
    return !KeyText.empty() && !key.empty() && SameTextAscii(KeyText, key);
}

} // namespace velt
