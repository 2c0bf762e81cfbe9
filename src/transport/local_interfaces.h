#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ifaddrs;

namespace velt {

// The PC's IPv4 addresses as 32-bit words in network byte order, ascending by address,
// each once, at most `capacity` of them (the lowest). Empty when the system gives none.
std::vector<uint32_t> LocalAddresses(size_t capacity);
// The same from an interface list as getifaddrs gives it (tests).
std::vector<uint32_t> AddressesOf(const ifaddrs* list, size_t capacity);

// Dotted text of an address in network byte order: its bytes in memory order.
std::string AddressText(uint32_t address);

} // namespace velt
