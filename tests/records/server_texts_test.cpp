#include <gtest/gtest.h>

#include "records/https_post.h"
#include "records/server_texts.h"

namespace velt {
namespace {

TEST(StatusText, NamesTheKnownCodesAndNumbersTheRest) {
    const std::pair<int, const char*> cases[] = {
        {200, ""},
        {400, "Нет параметра cmd=get"},
        {405, "Method Not Allowed (не Post)"},
        {500, "Ошибка сервера"},
        {503, "Нет доступных серийных номеров"},
        {523, "Неправильный тип устройства или тестовый стенд недоступен"},
        {401, "Ошибка 401"},
        {404, "Ошибка 404"},
        {302, "Ошибка 302"},
        {-1, "Ошибка -1"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(StatusText({"", code}), text) << code;
}

TEST(ErrorBoxText, QuotesTheMessageAndAddsTheStatusLineForGetlog) {
    EXPECT_EQ(ErrorBoxText("HTTP/1.1 503 Service Unavailable"),
              "Ошибка:\n\"HTTP/1.1 503 Service Unavailable\"");
    EXPECT_EQ(ErrorBoxText("HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found"),
              "Ошибка:\n\"HTTP/1.1 404 Not Found\"\nHTTP/1.1 404 Not Found");
    EXPECT_EQ(ErrorBoxText("Нет связи с сервером", ""), "Ошибка:\n\"Нет связи с сервером\"");
}

TEST(EncodeForm, KeepsTheOrderAndEscapesEverythingButUnreserved) {
    EXPECT_EQ(EncodeForm({{"cmd", "get"}, {"fio", ""}, {"comment", "Пё a&b=c+d/~._-"}}),
              "cmd=get&fio=&comment=%D0%9F%D1%91%20a%26b%3Dc%2Bd%2F~._-");
}

TEST(WithoutCredentials, DropsTheUserPartOfUrls) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://quarro:secret@10.0.0.5:8443/production", "https://10.0.0.5:8443/production"},
        {"see https://u@host and https://a:b@c/d?e@f", "see https://host and https://c/d?e@f"},
        {"mail me@host, no url", "mail me@host, no url"},
        {"https://host/p@q", "https://host/p@q"},
        {"https://", "https://"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(WithoutCredentials(text), expected) << text;
}

} // namespace
} // namespace velt
