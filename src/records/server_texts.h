#pragma once

#include <string>

#include "records/server_ser_num.h"

namespace velt {

// The text the callers put in their error message for a failed request:
// "" for 200, a fixed text for the codes the server is known to use, else
// "Ошибка " and the code.
std::string StatusText(const SERVER_SER_NUM& reply);

// The message box shown as soon as a request fails on the way or with an error
// status: "Ошибка:", a line feed and the message in double quotes.
std::string ErrorBoxText(const std::string& message);
// The same for getlog, with a line feed and the reply's status line after it.
std::string ErrorBoxText(const std::string& message, const std::string& statusLine);

} // namespace velt
