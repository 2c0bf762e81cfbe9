/*
 * Collects the IPv4 addresses from the system's interface list, sorted and with duplicates
 * removed, and formats an address as dotted text.
 */
#include "transport/local_interfaces.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace velt {

std::vector<uint32_t> AddressesOf(const ifaddrs* list, size_t capacity) {
    std::vector<uint32_t> addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            sockaddr_in address{};
            // The address is copied out, not cast, from the generic sockaddr.
            std::memcpy(&address, entry->ifa_addr, sizeof address);
            addresses.push_back(address.sin_addr.s_addr);
        }
    }
    // Ascending by address, that is by the word in host order.
    const auto byAddress = [](uint32_t a, uint32_t b) { return ntohl(a) < ntohl(b); };
    std::sort(addresses.begin(), addresses.end(), byAddress);
    // unique removes only adjacent copies, so the sort must come first; an address held by two
    // interfaces is then kept once.
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    if (addresses.size() > capacity) {
        addresses.resize(capacity);
    }
    return addresses;
}

std::vector<uint32_t> LocalAddresses(size_t capacity) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return {};
    }
    std::vector<uint32_t> addresses = AddressesOf(list, capacity);
    ::freeifaddrs(list);
    return addresses;
}

std::string AddressText(uint32_t address) {
    uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof bytes);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

} // namespace velt
