#pragma once

#include <string>

#include "form.h"
#include "production_db.h"
#include "server_options.h"

namespace velt {

inline constexpr const char* NumbersPath = "/production/numbers.php";

struct ScriptRequest {
    std::string Method;
    std::string Path;
    std::string Authorization; // the header's value, empty when absent
    std::string Body;
};

struct ScriptAnswer {
    int Status = 200;
    std::string Body;     // UTF-8 text, lines ended by CR LF
    std::string Location; // set for a redirect
};

// The production script: checks the caller and the form, issues serial numbers and
// keeps the boards' logs. Knows nothing of HTTP transport.
class NumbersScript {
public:
    NumbersScript(const ServerOptions& options, ProductionDb& db);

    // `now` is the local time stamp "dd.mm.yyyy hh:mm" a new entry gets.
    ScriptAnswer Answer(const ScriptRequest& request, const std::string& now);

private:
    ScriptAnswer Get(const FormValues& form, const std::string& now);
    ScriptAnswer AddLog(const FormValues& form, const std::string& now);
    ScriptAnswer GetLog(const FormValues& form);

    const ServerOptions& Options;
    ProductionDb& Db;
    std::string ExpectedAuthorization;
};

} // namespace velt
