#pragma once

#include <string>

namespace velt {

enum class CheckLevel { Green, Amber, Red };

// One line of the bench self-check.
struct CheckLine {
    std::string Item; // what was checked, e.g. "Сервер: пароль"
    CheckLevel Level = CheckLevel::Green;
    std::string Reason; // what was found
    std::string Hint;   // what to do about it; empty when green
};

} // namespace velt
