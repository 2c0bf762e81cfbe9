// prodserver's form parsing and its script, over any request body: fields the client
// encodes must parse back unchanged, and every answer must be one the client can read,
// a getlog body being lines of exactly four fields.
#include "numbers_script.h"
#include "records/https_post.h"
#include "records/server_log.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace velt;

namespace {

// A name EncodeForm sends as it is.
bool PlainName(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (std::isalnum(c) && c < 0x80) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

void CheckRoundTrip(const FormValues& form) {
    FormFields fields;
    for (const auto& [name, value] : form) {
        if (PlainName(name))
            fields.emplace_back(name, value);
    }
    const std::optional<FormValues> again = ParseForm(EncodeForm(fields));
    if (!again || *again != fields)
        std::abort();
}

void CheckAnswer(const ScriptAnswer& answer, const std::string& body) {
    static constexpr int Known[] = {200, 400, 500, 503, 523};
    if (std::find(std::begin(Known), std::end(Known), answer.Status) == std::end(Known))
        std::abort();
    if (answer.Status != 200 || !body.starts_with("cmd=getlog"))
        return;
    if (!answer.Body.empty() && !answer.Body.ends_with("\r\n"))
        std::abort();
    for (const std::string& line : SplitReplyLines(answer.Body)) {
        if (std::count(line.begin(), line.end(), '\t') != 3)
            std::abort();
    }
}

struct Server {
    ServerOptions Options;
    std::unique_ptr<ProductionDb> Db;
    std::unique_ptr<NumbersScript> Script;
    std::string Authorization;
    int Runs = 0;
};

Server& TheServer() {
    static Server server;
    // A fresh database now and then, so that the issued numbers and logs stay small.
    if (server.Runs++ % 4096 == 0) {
        server.Script.reset();
        server.Db = std::make_unique<ProductionDb>();
        if (!server.Db->Open(":memory:"))
            std::abort();
        server.Script = std::make_unique<NumbersScript>(server.Options, *server.Db);
        server.Authorization =
            httplib::make_basic_authentication_header(server.Options.User, server.Options.Password)
                .second;
    }
    return server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::optional<FormValues> form = ParseForm(body);
    if (form) {
        CheckRoundTrip(*form);
        for (const auto& [name, value] : *form) {
            if (!FormValue(*form, name))
                std::abort();
        }
    }
    Server& server = TheServer();
    const ScriptAnswer answer = server.Script->Answer(
        {"POST", NumbersPath, server.Authorization, body}, "01.02.2024 10:20");
    CheckAnswer(answer, body);
    return 0;
}
