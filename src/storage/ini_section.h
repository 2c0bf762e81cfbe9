#pragma once

#include "storage/ini_param.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velt {

// One [section] of an INI store: its parameters in file order. Duplicate keys are kept;
// every lookup sees the first one only.
class TIniSection {
public:
    explicit TIniSection(std::string_view name) : Name(OneLine(name)) {}

    const std::string& GetName() const { return Name; }
    bool IsName(std::string_view name) const { return SameTextAscii(Name, name); }

    TIniParam* FindParam(std::string_view key);
    const TIniParam* FindParam(std::string_view key) const;
    // Null when the index is negative or past the end.
    const TIniParam* ParamByIndex(int index) const;
    int ParamCount() const { return static_cast<int>(Params.size()); }
    bool ValueExists(std::string_view key) const { return FindParam(key) != nullptr; }

    // Missing key -> the default; a present key with an empty value -> empty text.
    std::string ReadString(std::string_view key, std::string_view def) const;
    // Missing key -> the default; otherwise the value read by IntOfText.
    int32_t ReadInteger(std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view key, bool def) const;

    // Replaces the first matching parameter's value in place (its key keeps the letter
    // case it was stored with), or appends a new parameter.
    void WriteString(std::string_view key, std::string_view value);
    void WriteInteger(std::string_view key, int32_t value);
    void WriteBool(std::string_view key, bool value);

    // Appends without looking for an existing key.
    void AddParam(std::string_view key, std::string_view value);

    const std::vector<TIniParam>& GetParams() const { return Params; }

private:
    std::string Name;
    std::vector<TIniParam> Params;
};

} // namespace velt
