/*
 * Lookups and typed reads and writes over one section's parameter list all go through FindParam,
 * which returns the first parameter whose key matches without regard to ASCII letter case.
 */
#include "storage/ini_section.h"

#include "storage/int_of_text.h"

namespace velt {

TIniParam* TIniSection::FindParam(std::string_view key) {
    for (TIniParam& param : Params) {
        if (param.IsKey(key))
            return &param;
    }
    return nullptr;
}

const TIniParam* TIniSection::FindParam(std::string_view key) const {
    // Reuses the non-const search, which only reads the list.
    return const_cast<TIniSection*>(this)->FindParam(key);
}

const TIniParam* TIniSection::ParamByIndex(int index) const {
    if (index < 0 || index >= ParamCount())
        return nullptr;
    return &Params[static_cast<size_t>(index)];
}

std::string TIniSection::ReadString(std::string_view key, std::string_view def) const {
    const TIniParam* param = FindParam(key);
    return std::string(param != nullptr ? std::string_view(param->Value()) : def);
}

int32_t TIniSection::ReadInteger(std::string_view key, int32_t def) const {
    const TIniParam* param = FindParam(key);
    // A present but non-numeric value such as "abc" gives 0, not the default.
    return param != nullptr ? IntOfText(param->Value()) : def;
}

bool TIniSection::ReadBool(std::string_view key, bool def) const {
    // Any nonzero integer is true, and the default passes as 1 or 0, so "2" reads true and "yes"
    // reads false.
    return ReadInteger(key, def ? 1 : 0) != 0;
}

void TIniSection::WriteString(std::string_view key, std::string_view value) {
    if (TIniParam* param = FindParam(key))
        param->SetValue(value);
    else
        AddParam(key, value);
}

void TIniSection::WriteInteger(std::string_view key, int32_t value) {
    WriteString(key, std::to_string(value));
}

void TIniSection::WriteBool(std::string_view key, bool value) {
    WriteString(key, value ? "1" : "0");
}

void TIniSection::AddParam(std::string_view key, std::string_view value) {
    Params.emplace_back(key, value);
}

} // namespace velt
