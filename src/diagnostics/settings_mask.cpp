/*
 * Masks secret values in settings text one line at a time. MaskSettingsText splits the text on
 * '\n' and passes each line to MaskLine. MaskLine takes the key before the first '=' and strips
 * any leading comment markers. It then either masks the value when IsSecretKey matches the key, or
 * hands the whole line to WithoutCredentials.
 */
#include "diagnostics/settings_mask.h"

#include "records/https_post.h"

#include <algorithm>
#include <cctype>

namespace velt {

namespace {

constexpr const char* MaskedValue = "******";

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string MaskLine(std::string_view line) {
    const size_t equals = line.find('=');
    // With no '=' the whole line counts as the key, since std::min clamps npos to the line length.
    std::string_view key = Trimmed(line.substr(0, std::min(equals, line.size())));
    // A value commented out is still somebody's password.
    while (!key.empty() && (key.front() == ';' || key.front() == '#'))
        key = Trimmed(key.substr(1));
    // Section headers such as "[Main]", lines without '=' and lines whose key is empty or only
    // comment markers come back unchanged.
    if (equals == std::string_view::npos || key.empty() || key.front() == '[')
        return std::string(line);
    if (!IsSecretKey(key))
        return WithoutCredentials(std::string(line));
    // The '\r' of a CRLF file is put back after the mask, so "Password=abc\r" becomes
    // "Password=******\r". A value of only blanks, as in "Password=  \r", becomes "Password=\r".
    const bool carriageReturn = !line.empty() && line.back() == '\r';
    const bool empty = Trimmed(line.substr(equals + 1)).empty();
    return std::string(line.substr(0, equals + 1)) + (empty ? "" : MaskedValue) +
           (carriageReturn ? "\r" : "");
}

} // namespace

bool IsSecretKey(std::string_view key) {
    const std::string lower = Lower(key);
    // This is a plain substring test, so keys like "Username" or "LoginTimeout" are masked as
    // well.
    for (const char* word : {"pass", "parol", "pwd", "secret", "token", "user", "login"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

std::string MaskSettingsText(std::string_view ini) {
    std::string out;
    out.reserve(ini.size());
    size_t start = 0;
    while (start < ini.size()) {
        size_t end = ini.find('\n', start);
        const bool lastLine = end == std::string_view::npos;
        if (lastLine)
            end = ini.size();
        out += MaskLine(ini.substr(start, end - start));
        if (!lastLine)
            out += '\n';
        // A trailing '\n' moves start to the end of the text, so no empty last line is added and
        // the output keeps that final '\n'.
        start = end + 1;
    }
    return out;
}

} // namespace velt
