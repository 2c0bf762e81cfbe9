#pragma once

#include <string>
#include <string_view>

namespace velt {

// What a bundle may show of a settings file: every key that holds a password, a user
// name or another secret has its value replaced by "******" (an empty value stays empty,
// so one can still tell whether it was set), and "user:password@" in any address is cut.
// Works line by line on the bytes, so a file in an old code page is masked as well.
std::string MaskSettingsText(std::string_view ini);

// A key whose value is secret: names with "pass", "parol", "pwd", "secret", "token",
// "user" or "login" in them, in any case.
bool IsSecretKey(std::string_view key);

} // namespace velt
