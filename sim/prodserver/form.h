#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velt {

using FormValues = std::vector<std::pair<std::string, std::string>>;

// Parses an application/x-www-form-urlencoded body into its fields, in the order
// they came ("+" is a blank, "%XX" a byte). Nothing when an escape is malformed.
std::optional<FormValues> ParseForm(std::string_view body);

// The value of the first field with that name, or nothing.
std::optional<std::string> FormValue(const FormValues& form, std::string_view name);

} // namespace velt
