#pragma once

#include <string>
#include <string_view>

namespace velt {

// Section names and keys compare without regard to the case of ASCII letters only
// (C-locale upper-casing), so that bytes 0x80-0xFF are never folded.
bool SameTextAscii(std::string_view a, std::string_view b);

// A file line holds one entry, so a line break (or a NUL, which ends a line's text on
// reading) inside a name, key or value is stored as a blank: otherwise a text could
// split into several entries, or even new sections, at the next load.
std::string OneLine(std::string_view text);

// One key/value pair of an INI section. An empty key or value stands for "none"; a
// parameter without a key never matches a lookup.
class TIniParam {
public:
    TIniParam() = default;
    TIniParam(std::string_view key, std::string_view value)
        : KeyText(OneLine(key)), ValueText(OneLine(value)) {}

    const std::string& Key() const { return KeyText; }
    const std::string& Value() const { return ValueText; }
    void SetKey(std::string_view key) { KeyText = OneLine(key); }
    void SetValue(std::string_view value) { ValueText = OneLine(value); }

    bool IsKey(std::string_view key) const;

private:
    std::string KeyText;
    std::string ValueText;
};

} // namespace velt
