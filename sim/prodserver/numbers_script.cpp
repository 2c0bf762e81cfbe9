/*
 * Handles the production script's requests on top of ProductionDb. Answer checks, in order, the
 * Basic authorization, the redirect path, the script path, the POST method, the form, cmd and
 * devtype. It then hands the form to Get, AddLog or GetLog. Each rejection maps to an HTTP status
 * with an empty body, and successful bodies are CR LF terminated text.
 */
#include "numbers_script.h"

#include <httplib.h>

namespace velt {
namespace {

ScriptAnswer Status(int status) {
    return {status, {}, {}};
}

// A TAB or a line break inside a stored text would break the line format of getlog.
std::string OneField(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

} // namespace

// The expected header value is built once from the configured user and password, so each request
// needs only a string comparison.
NumbersScript::NumbersScript(const ServerOptions& options, ProductionDb& db)
    : Options(options), Db(db),
      ExpectedAuthorization(
          httplib::make_basic_authentication_header(options.User, options.Password).second) {}

ScriptAnswer NumbersScript::Answer(const ScriptRequest& request, const std::string& now) {
    if (request.Authorization != ExpectedAuthorization)
        return Status(401);
    // The redirect check comes after authorization, so an unauthenticated request to RedirectFrom
    // gets 401, not 302.
    if (!Options.RedirectFrom.empty() && request.Path == Options.RedirectFrom)
        return {302, {}, NumbersPath};
    if (request.Path != NumbersPath)
        return Status(404);
    if (request.Method != "POST")
        return Status(405);
    const std::optional<FormValues> form = ParseForm(request.Body);
    if (!form)
        return Status(400);
    const std::optional<std::string> cmd = FormValue(*form, "cmd");
    if (!cmd || (*cmd != "get" && *cmd != "addlog" && *cmd != "getlog"))
        return Status(400);
    // A missing devtype also compares unequal to "VELT" and is answered 523, like a wrong one.
    if (FormValue(*form, "devtype") != "VELT")
        return Status(523);
    if (*cmd == "get")
        return Get(*form, now);
    if (*cmd == "addlog")
        return AddLog(*form, now);
    return GetLog(*form);
}

ScriptAnswer NumbersScript::Get(const FormValues& form, const std::string& now) {
    int64_t stand = 0;
    // testdevice must be a whole number in [FirstStand, LastStand]; a missing field becomes an
    // empty string, which fails to parse and is refused.
    if (!ParseWholeInteger(FormValue(form, "testdevice").value_or(""), stand) ||
        stand < Options.FirstStand || stand > Options.LastStand)
        return Status(523);
    int64_t serial = 0;
    switch (Db.IssueSerial(Options.FirstSerial, Options.LastSerial, static_cast<int>(stand),
                           FormValue(form, "fio").value_or(""), now, serial)) {
    case ProductionDb::IssueResult::Issued:
        return {200, std::to_string(serial) + "\r\n", {}};
    case ProductionDb::IssueResult::UsedUp:
        return Status(503);
    case ProductionDb::IssueResult::Failed:
        break;
    }
    return Status(500);
}

ScriptAnswer NumbersScript::AddLog(const FormValues& form, const std::string& now) {
    const std::string serial = FormValue(form, "serial").value_or("");
    int64_t result = 0;
    // The serial may be any non-empty text, but the result must be a whole integer, so "1.5" or an
    // absent result gives 400.
    if (serial.empty() || !ParseWholeInteger(FormValue(form, "result").value_or(""), result))
        return Status(400);
    if (!Db.AddLog(serial, now, FormValue(form, "comment").value_or(""), result,
                   FormValue(form, "fio").value_or("")))
        return Status(500);
    return {200, "OK\r\n", {}};
}

ScriptAnswer NumbersScript::GetLog(const FormValues& form) {
    const std::optional<std::string> serial = FormValue(form, "serial");
    if (!serial)
        return Status(400);
    const auto entries = Db.Log(*serial);
    if (!entries)
        return Status(500);
    std::string body;
    for (const auto& entry : *entries) {
        // Each entry becomes one line: time, text, result and fio separated by TABs.
        body += OneField(entry.At) + "\t" + OneField(entry.Text) + "\t" +
                std::to_string(entry.Result) + "\t" + OneField(entry.Fio) + "\r\n";
    }
    return {200, body, {}};
}

} // namespace velt
