#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace velt {

// Asks the kernel to stamp what arrives on a socket, so that a reader that woke late can
// tell when the bytes came in.
void StampArrivals(int socketFd);

struct ArrivedBytes {
    ssize_t Count = 0;   // as read(2) returns it
    uint64_t AgeUs = 0;  // how long ago the kernel took them in; 0 when it did not say
};

// Reads what waits on the descriptor; from a stamped socket with the bytes' age.
ArrivedBytes ReadArrived(int fd, char* buffer, size_t size, bool socket);

} // namespace velt
