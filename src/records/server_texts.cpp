/*
 * Builds the Russian texts shown to the operator for a failed server request: a wording per known
 * status and the message-box text.
 */
#include "records/server_texts.h"

namespace velt {

std::string StatusText(const SERVER_SER_NUM& reply) {
    switch (reply.Code) {
    case 200:
        return "";
    case 400:
        return "Нет параметра cmd=get";
    case 405:
        return "Method Not Allowed (не Post)";
    case 500:
        return "Ошибка сервера";
    case 503:
        return "Нет доступных серийных номеров";
    case 523:
        return "Неправильный тип устройства или тестовый стенд недоступен";
    default:
        // Also covers -1, giving "Ошибка -1" for a reply that never arrived.
        return "Ошибка " + std::to_string(reply.Code);
    }
}

std::string ErrorBoxText(const std::string& message) {
    // A message "timeout" gives the line Ошибка: followed by a line with "timeout" in double
    // quotes.
    return "Ошибка:\n\"" + message + "\"";
}

std::string ErrorBoxText(const std::string& message, const std::string& statusLine) {
    // A failure on the way has no status line to add.
    return statusLine.empty() ? ErrorBoxText(message) : ErrorBoxText(message) + "\n" + statusLine;
}

} // namespace velt
