/*
 * Sends one HTTPS form post with libcurl and turns the outcome into an HttpReply. PostForm sets up
 * a fresh easy handle per call: https only for the request and any redirect, peer and host checks,
 * basic authentication and a body from EncodeForm. The callbacks fill a Collected record with the
 * last status line, its Date header, the body up to a size cap, and whether request bytes left.
 * Afterwards the result code chooses between a filled reply, an abort and an error text. A call
 * that got a handle ends with one log line in which WithoutCredentials has removed user
 * information from the URL.
 */
#include "records/https_post.h"

#include "platform/clock.h"
#include "platform/diag_log.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <string_view>
#include <strings.h>

namespace velt {
namespace {

// A reply larger than this is not one the production server sends.
constexpr size_t MaxBodyBytes = 16 * 1024 * 1024;

// call_once makes the global setup run once, even when several threads post at the same time.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Collected {
    std::string StatusLine;
    std::string Body;
    int64_t Date = 0;
    bool TooLarge = false;
    bool Sent = false;
};

// The "Expire date" of the server's own certificate (the first of the chain).
int64_t CertificateExpiry(CURL* curl) {
    curl_certinfo* info = nullptr;
    // Zero stands for unknown: no certificate information, an empty chain, no such line, or a date
    // curl_getdate cannot read.
    if (curl_easy_getinfo(curl, CURLINFO_CERTINFO, &info) != CURLE_OK || info == nullptr ||
        info->num_of_certs < 1)
        return 0;
    constexpr std::string_view Key = "Expire date:";
    for (const curl_slist* item = info->certinfo[0]; item != nullptr; item = item->next) {
        const std::string_view entry(item->data);
        if (entry.starts_with(Key)) {
            // The date text follows the key; curl_getdate returns -1 for text it cannot parse, and
            // the check below turns that into 0.
            const time_t expiry =
                curl_getdate(std::string(entry.substr(Key.size())).c_str(), nullptr);
            return expiry > 0 ? expiry : 0;
        }
    }
    return 0;
}

// Exceptions must not cross libcurl's C frames: a failed allocation aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) try {
    auto* collected = static_cast<Collected*>(user);
    std::string line(data, size * count);
    // Every reply of a redirect chain has its own status line; the last one counts.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        collected->StatusLine = line;
        // A new status line clears Date, so the Date kept is the one sent with the kept status
        // line.
        collected->Date = 0;
    } else if (line.size() > 5 && strncasecmp(line.c_str(), "Date:", 5) == 0) {
        const time_t date = curl_getdate(line.c_str() + 5, nullptr);
        collected->Date = date > 0 ? date : 0;
    }
    // Returning the full length lets libcurl go on; any other value, like the 0 of the catch, ends
    // the transfer.
    return size * count;
} catch (...) {
    return 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) try {
    auto* collected = static_cast<Collected*>(user);
    if (collected->Body.size() + size * count > MaxBodyBytes) {
        collected->TooLarge = true;
        // Returning 0 instead of the length makes libcurl stop with a write error; TooLarge lets
        // Summary name the real cause.
        return 0;
    }
    collected->Body.append(data, size * count);
    return size * count;
} catch (...) {
    return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic<bool>*>(user);
    // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which PostForm reports
    // as Aborted.
    return abort->load() ? 1 : 0;
}

// Sees the request's own bytes leave (not the TLS handshake's), so that a failure after
// them is known to leave the outcome open.
int OnDebug(CURL*, curl_infotype type, char*, size_t, void* user) {
    if (type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_OUT)
        static_cast<Collected*>(user)->Sent = true;
    return 0;
}

std::string Summary(CURLcode code, bool tooLarge) {
    // The size check comes first because a body that is too large ends as a write error, which the
    // switch would only call a general failure.
    if (tooLarge)
        return "Ответ сервера слишком велик";
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return "Нет связи с сервером";
    case CURLE_OPERATION_TIMEDOUT:
        return "Сервер не ответил вовремя";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return "Не удалось установить защищённое соединение с сервером";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return "Неверный адрес сервера (нужен https://адрес:порт)";
    case CURLE_TOO_MANY_REDIRECTS:
        return "Слишком много перенаправлений";
    default:
        return "Ошибка связи с сервером";
    }
}

// One line per request: what was asked, how it ended and how long it took.
void LogOutcome(const std::string& url, const FormFields& fields, const HttpReply& reply,
                uint32_t ms) {
    std::string what = "POST " + WithoutCredentials(url);
    // Only the first field's value, and only when that field is named cmd, goes into the line; no
    // other field value is ever logged.
    if (!fields.empty() && fields.front().first == "cmd")
        what += " cmd=" + fields.front().second;
    const std::string took = " (" + std::to_string(ms) + " ms)";
    if (!reply.Error.empty())
        LogWarning(LogRecords, what + " failed: " + reply.Error + took);
    else if (reply.Code >= 400)
        LogWarning(LogRecords, what + ": " + reply.StatusLine + took);
    else
        LogInfo(LogRecords, what + ": " + reply.StatusLine + took);
}

// A base ending in "/" and a path starting with "/" are then joined with a single slash between
// them.
std::string WithoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

std::string EncodeForm(const FormFields& fields) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty())
            out += '&';
        out += name;
        out += '=';
        for (unsigned char c : value) {
            // The c < 0x80 test keeps locale-dependent letters above 0x7F from passing. Every
            // other byte is escaped, so a blank becomes "%20" and 0xE9 becomes "%E9". Field names
            // go out as they are.
            if (std::isalnum(c) && c < 0x80) {
                out += static_cast<char>(c);
            } else if (c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
    }
    return out;
}

std::string WithoutCredentials(const std::string& text) {
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t scheme = text.find("://", pos);
        if (scheme == std::string::npos)
            break;
        size_t hostStart = scheme + 3;
        size_t hostEnd = text.find_first_of("/?# \t\r\n\"'", hostStart);
        if (hostEnd == std::string::npos)
            hostEnd = text.size();
        size_t at = text.rfind('@', hostEnd - 1);
        out.append(text, pos, hostStart - pos);
        if (at != std::string::npos && at >= hostStart && hostEnd > hostStart)
            pos = at + 1;
        else
            pos = hostStart;
    }
    out.append(text, pos);
    return out;
}

HttpReply PostForm(const ServerConfig& config, const std::string& path, const FormFields& fields) {
    InitCurlOnce();
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        reply.Error = "Ошибка связи с сервером (libcurl не запустился)";
        return reply;
    }
    const uint32_t started = TickCount();
    const std::string url = WithoutTrailingSlashes(config.Url) + path;
    const std::string body = EncodeForm(fields);
    Collected collected;
    char errorText[CURL_ERROR_SIZE] = {};
    // Without this curl asks for "100 Continue" on longer bodies and waits for it.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Both the first request and every redirect are limited to https, so a redirect cannot move
    // the credentials onto plain HTTP.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_PROXY, ""); // the program reads no environment
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, config.TotalTimeoutMs);

    // The credentials and the replies must not be open to anyone on the bench network.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!config.CaFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, config.CaFile.c_str());

    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, config.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, config.Password.c_str());

    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Without this a 301/302/303 turns the form post into a GET without the form.
    curl_easy_setopt(curl, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));

    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    // POSTFIELDS does not copy the data, so body must stay alive until curl_easy_perform returns,
    // as it does here.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &collected);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L); // only for OnDebug; nothing is printed
    if (config.WantCertificate)
        curl_easy_setopt(curl, CURLOPT_CERTINFO, 1L);
    // Progress callbacks are switched on only with an abort flag. OnProgress reads that flag on
    // each call, so setting it from another thread ends the transfer soon after.
    if (config.Abort) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, config.Abort.get());
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode result = curl_easy_perform(curl);
    // Sent is copied on every outcome, so a caller can tell a failure before the request left from
    // one after it.
    reply.Sent = collected.Sent;
    if (result == CURLE_OK) {
        long code = -1;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        reply.Code = code > 0 ? code : -1;
        reply.StatusLine = collected.StatusLine;
        reply.Body = std::move(collected.Body);
        reply.ServerDate = collected.Date;
        if (config.WantCertificate)
            reply.CertificateExpiry = CertificateExpiry(curl);
    } else if (result == CURLE_ABORTED_BY_CALLBACK) {
        reply.Aborted = true;
        reply.Error = RequestAbortedText;
    } else {
        // Only these two codes count as a rejected certificate; other TLS failures leave the flag
        // false.
        reply.CertificateRejected =
            result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE;
        const std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        // The whole text passes through WithoutCredentials, so that any address in libcurl's
        // detail is written without user information.
        reply.Error = WithoutCredentials(Summary(result, collected.TooLarge) + " (" + detail + ")");
    }
    // Freed only after the transfer, since the handle uses the header list during
    // curl_easy_perform.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    LogOutcome(url, fields, reply, TicksSince(started, TickCount()));
    return reply;
}

} // namespace velt
