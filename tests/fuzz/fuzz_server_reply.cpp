// What the client makes of a production server's reply: the body's lines, each read as a
// getlog entry and exported, the status and error texts, and the credentials filter over
// any text that may hold a URL.
#include "records/https_post.h"
#include "records/server_log.h"
#include "records/server_texts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace velt;

namespace {

void CheckLines(const std::string& body) {
    const std::vector<std::string> lines = SplitReplyLines(body);
    size_t kept = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find_first_of("\r\n") != std::string::npos)
            std::abort();
        kept += line.size();
        const ServerLogLine entry = ParseServerLogLine(line);
        const int image = entry.ImageIndex();
        if (image < -1 || image >= static_cast<int>(LogImageNames.size()))
            std::abort();
        if (LogCsvFields(static_cast<int>(i), entry).size() != LogCsvHeader().size())
            std::abort();
        (void)entry.CodeColumn();
    }
    size_t expected = 0;
    for (char c : body)
        expected += c != '\r' && c != '\n';
    if (kept != expected)
        std::abort();
}

// Whatever follows "://" up to the end of the host part holds no '@'.
void CheckNoCredentials(const std::string& text) {
    for (size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 1)) {
        const size_t host = at + 3;
        const size_t end = text.find_first_of("/?# \t\r\n\"'", host);
        if (text.substr(host, end == std::string::npos ? std::string::npos : end - host)
                .find('@') != std::string::npos)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    CheckLines(body);
    CheckNoCredentials(WithoutCredentials(body));

    SERVER_SER_NUM reply;
    if (size >= 4)
        std::memcpy(&reply.Code, data, sizeof reply.Code);
    (void)StatusText(reply);
    const std::vector<std::string> lines = SplitReplyLines(body);
    (void)ErrorBoxText(body, lines.empty() ? std::string() : lines.front());
    return 0;
}
