/*
 * Tests the helpers that list this machine's IPv4 addresses. AddressesOf walks a getifaddrs-style
 * linked list, built by hand in InterfaceList. It keeps only IPv4 entries, drops duplicates,
 * orders by numeric value and cuts the result to a given capacity. AddressText turns a
 * network-order word back into dotted text, and LocalAddresses is checked on the real machine.
 */
#include "transport/local_interfaces.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <deque>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace velt {
namespace {

// An interface list as getifaddrs builds it: IPv4 entries, an IPv6 one, one without
// an address.
class InterfaceList {
public:
    void AddIpv4(const char* dotted) {
        sockaddr_in& address = Ipv4.emplace_back();
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, dotted, &address.sin_addr);
        Append(reinterpret_cast<sockaddr*>(&address));
    }
    void AddIpv6(const char* text) {
        sockaddr_in6& address = Ipv6.emplace_back();
        address.sin6_family = AF_INET6;
        ::inet_pton(AF_INET6, text, &address.sin6_addr);
        Append(reinterpret_cast<sockaddr*>(&address));
    }
    void AddWithoutAddress() { Append(nullptr); }
    // An empty list gives a null head, which AddressesOf treats as having no addresses.
    const ifaddrs* Head() const { return Entries.empty() ? nullptr : &Entries.front(); }

private:
    void Append(sockaddr* address) {
        // emplace_back value-initialises the entry, so ifa_next and the other fields start null
        // and the newest entry ends the list. Each ifa_addr points into the list's own deques, so
        // it stays valid while the list lives.
        ifaddrs& entry = Entries.emplace_back();
        entry.ifa_addr = address;
        // Links the previous entry to the new one; the first entry has nothing to link from.
        if (Entries.size() > 1) {
            Entries[Entries.size() - 2].ifa_next = &entry;
        }
    }
    // deques keep the addresses of their elements as they grow.
    std::deque<ifaddrs> Entries;
    std::deque<sockaddr_in> Ipv4;
    std::deque<sockaddr_in6> Ipv6;
};

// Converts the words to dotted text so that failures print readably.
std::vector<std::string> Texts(const std::vector<uint32_t>& addresses) {
    std::vector<std::string> texts;
    for (const uint32_t address : addresses) {
        texts.push_back(AddressText(address));
    }
    return texts;
}

TEST(LocalInterfacesTest, Ipv4OnlyAscendingByAddressEachOnce) {
    InterfaceList list;
    list.AddIpv4("192.168.1.10");
    list.AddIpv6("fe80::1");
    list.AddIpv4("127.0.0.1");
    list.AddWithoutAddress();
    list.AddIpv4("10.0.0.255");
    list.AddIpv4("192.168.1.9"); // before .10: ordered as numbers, not as text
    list.AddIpv4("192.168.1.10");
    EXPECT_EQ(Texts(AddressesOf(list.Head(), 20)),
              (std::vector<std::string>{"10.0.0.255", "127.0.0.1", "192.168.1.9", "192.168.1.10"}));
    // Words in network byte order: the first byte of the dotted text comes first in memory.
    const std::vector<uint32_t> words = AddressesOf(list.Head(), 1);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], htonl(0x0A0000FFu));
}

TEST(LocalInterfacesTest, CapacityKeepsTheLowestAddresses) {
    InterfaceList list;
    for (int i = 30; i > 0; --i) {
        list.AddIpv4(("10.1.0." + std::to_string(i)).c_str());
    }
    const std::vector<uint32_t> twenty = AddressesOf(list.Head(), 20);
    ASSERT_EQ(twenty.size(), 20u);
    EXPECT_EQ(AddressText(twenty.front()), "10.1.0.1");
    EXPECT_EQ(AddressText(twenty.back()), "10.1.0.20");
    // Zero capacity and a null list both give an empty result.
    EXPECT_TRUE(AddressesOf(list.Head(), 0).empty());
    EXPECT_TRUE(AddressesOf(nullptr, 20).empty());
}

TEST(LocalInterfacesTest, ThisMachineHasItsLoopbackAddress) {
    const std::vector<uint32_t> addresses = LocalAddresses(20);
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), htonl(INADDR_LOOPBACK)),
              addresses.end());
}

} // namespace
} // namespace velt
