/*
 * Checks the production server with one read-only getlog post. It reports what the reply showed
 * about the connection, the credentials, the certificate and the clocks.
 */
#include "records/server_probe.h"

#include "records/https_post.h"
#include "records/server_ser_num.h"

#include <ctime>

namespace velt {

ServerProbe ProbeServer(const ServerConfig& config) {
    // A copy, so the caller's config keeps its WantCertificate; the Abort pointer is still shared
    // with it.
    ServerConfig probeConfig = config;
    probeConfig.WantCertificate = true;
    const HttpReply reply = PostForm(probeConfig, ServerScriptPath,
                                     {{"cmd", "getlog"}, {"devtype", DeviceType}, {"serial", "0"}});
    ServerProbe probe;
    probe.LocalDate = static_cast<int64_t>(std::time(nullptr));
    probe.CertificateRejected = reply.CertificateRejected;
    if (reply.Code < 0) {
        probe.Error = reply.Error;
        return probe;
    }
    probe.Reachable = true;
    probe.Code = reply.Code;
    // Any status but 401 counts, so a 403 or 500 still reports the credentials as accepted.
    probe.CredentialsAccepted = reply.Code != 401;
    probe.CertificateExpiry = reply.CertificateExpiry;
    probe.ServerDate = reply.ServerDate;
    return probe;
}

} // namespace velt
