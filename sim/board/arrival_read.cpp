/*
 * Reads bytes from a descriptor and, for a socket that StampArrivals has set up, works out how
 * many microseconds ago the kernel received them by comparing its nanosecond stamp with the
 * realtime clock; other descriptors are read plainly with age 0.
 */
#include "board/arrival_read.h"

#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace velt {

void StampArrivals(int socketFd) {
    int on = 1;
    setsockopt(socketFd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

ArrivedBytes ReadArrived(int fd, char* buffer, size_t size, bool socket) {
    if (!socket)
        return {read(fd, buffer, size), 0};
    iovec data{buffer, size};
    // Room for one SO_TIMESTAMPNS control message, aligned so the CMSG macros can read it in
    // place.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ArrivedBytes got{recvmsg(fd, &message, 0), 0};
    // Errors and end of stream come back as recvmsg gave them, with no age.
    if (got.Count <= 0)
        return got;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SO_TIMESTAMPNS)
            continue;
        timespec stamp{};
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // E.g. now 3 s 100 ns against a stamp of 2 s 999999000 ns gives 1100 ns, so AgeUs is 1.
        const int64_t ageNs = (static_cast<int64_t>(now.tv_sec) - stamp.tv_sec) * 1'000'000'000 +
                              (now.tv_nsec - stamp.tv_nsec);
        // A wall clock stepped back would make the age negative: no age then.
        got.AgeUs = ageNs > 0 ? static_cast<uint64_t>(ageNs / 1000) : 0;
    }
    return got;
}

} // namespace velt
