#pragma once

#include <string>
#include <utility>
#include <vector>

#include "records/server_config.h"

namespace velt {

// What came back from one form post.
struct HttpReply {
    long Code = -1;         // status of the final reply; -1 when none arrived
    std::string StatusLine; // e.g. "HTTP/1.1 503 Service Unavailable"; empty when none
    std::string Body;
    std::string Error; // why the exchange failed (Code is then -1); empty otherwise
    bool Aborted = false; // ended by the config's abort flag
    // Some of the request itself reached the server: when no status came back, the
    // server may still have acted on it.
    bool Sent = false;
};

inline constexpr const char* RequestAbortedText = "Запрос прерван";

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "name=value&..." in the given order, values percent-encoded as UTF-8 bytes.
std::string EncodeForm(const FormFields& fields);

// One synchronous HTTPS form post to config.Url + path with basic authentication.
// Redirects are followed and stay POST; TLS 1.2 or newer with the server's
// certificate verified. Setting config.Abort ends it within a fraction of a second with
// Aborted set. Never throws.
HttpReply PostForm(const ServerConfig& config, const std::string& path, const FormFields& fields);

// The text with any "user:password@" part of a URL in it removed, so that an error
// message never shows credentials.
std::string WithoutCredentials(const std::string& text);

} // namespace velt
