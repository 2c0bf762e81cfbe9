/*
 * Decodes URL-encoded form bodies. ParseForm cuts the body at each '&', splits each pair at its
 * first '=', and runs both halves through Decode. Fields are kept in arrival order with duplicates
 * included. FormValue then returns the first field whose name matches.
 */
#include "form.h"

namespace velt {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // A '%' needs two more characters after it: for the text "%4", i + 2 is 2, which is
            // not below the size 2, so the whole form is refused.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::optional<FormValues> ParseForm(std::string_view body) {
    FormValues form;
    while (!body.empty()) {
        const size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        // Empty pairs, as in "a=1&&b=2" or from a trailing '&', are skipped rather than stored as
        // blank fields.
        if (pair.empty())
            continue;
        const size_t eq = pair.find('=');
        auto name = Decode(pair.substr(0, eq));
        // A pair without '=' gets an empty value, so "flag" is stored as ("flag", "").
        auto value =
            Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value)
            return std::nullopt;
        form.emplace_back(std::move(*name), std::move(*value));
    }
    return form;
}

std::optional<std::string> FormValue(const FormValues& form, std::string_view name) {
    for (const auto& [key, value] : form) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

} // namespace velt
