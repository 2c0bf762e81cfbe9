/*
 * Checks whether the board link's endpoint can be reached without keeping anything open. A TCP
 * bridge gets one non-blocking connect, bounded by a two-second poll, and is closed at once. A
 * named device must pass stat as a character device. With no device named, the port list is
 * scanned for the first USB serial adapter. A link the window already has open or online is
 * reported present and not touched.
 */
#include "selfcheck/link_probe.h"

#include "transport/com.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velt {

namespace {

constexpr int ConnectTimeoutMs = 2000;

bool ConnectOnce(const std::string& host, uint16_t port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 ||
        found == nullptr) {
        error = "адрес " + host + " не найден";
        return false;
    }
    // Non-blocking, so connect returns EINPROGRESS and the wait is bounded by poll, not by the
    // system's connect timeout.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int result = fd < 0 ? errno : 0;
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        result = errno;
        if (result == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            socklen_t size = sizeof result;
            // When poll reports the socket writable, SO_ERROR gives the connect's real result (0
            // on success); any other poll result counts as a timeout.
            if (::poll(&wait, 1, ConnectTimeoutMs) == 1)
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size);
            else
                result = ETIMEDOUT;
        }
    }
    ::freeaddrinfo(found);
    // The socket is closed whether or not it connected: acceptance is all the probe needs to show.
    if (fd >= 0)
        ::close(fd);
    if (result != 0)
        error = std::strerror(result);
    return result == 0;
}

} // namespace

LinkProbe ProbeLink(const LinkTarget& target) {
    LinkProbe probe;
    probe.Target = target;
    if (target.Online || target.Open) {
        probe.Present = true;
        return probe;
    }
    if (target.UseTcp) {
        probe.Present = ConnectOnce(target.TcpHost, target.TcpPort, probe.Error);
        return probe;
    }
    // The first name containing ttyUSB or ttyACM wins, in the order ListPorts gives them.
    if (target.Device.empty()) {
        std::vector<std::string> ports;
        ListPorts(ports);
        for (const std::string& port : ports) {
            if (port.find("ttyUSB") != std::string::npos ||
                port.find("ttyACM") != std::string::npos) {
                probe.Found = port;
                break;
            }
        }
        probe.Present = !probe.Found.empty();
        return probe;
    }
    struct stat st {};
    if (::stat(target.Device.c_str(), &st) != 0)
        probe.Error = std::strerror(errno);
    else if (!S_ISCHR(st.st_mode))
        probe.Error = "это не устройство";
    else
        probe.Present = true;
    return probe;
}

} // namespace velt
