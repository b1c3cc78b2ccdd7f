// The host's own IPv4 addresses that a phone on the same network could reach,
// for the browser links the host prints: the interface of the default route
// first, then the others in the system's order, without loopback, link-local
// addresses, interfaces that are down, and the bridges of containers and
// virtual machines, which no phone is on. The choice is made on a plain list
// (tested on fake interfaces); the system is asked in addresses_posix.cpp and
// addresses_windows.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

struct InterfaceAddress {
    std::string name;  // the interface's
    std::array<std::uint8_t, 4> address{};
    bool up = true;
    bool loopback = false;
};

// The dotted addresses of `all` a phone could reach, best first, each once.
std::vector<std::string> reachableAddresses(const std::vector<InterfaceAddress>& all,
                                            std::string_view defaultInterface);

// The interface of the default route (the lowest metric among the routes to
// 0.0.0.0/0 that are up) in the text of Linux's /proc/net/route; empty when
// there is none or the text cannot be read.
std::string defaultRouteInterface(std::string_view routeTable);

// This computer's IPv4 interface addresses as the system lists them, every
// one (loopback and those down included); `defaultInterface`, when given, is
// set to the interface of the default route, or left empty.
std::vector<InterfaceAddress> interfacesOfThisComputer(std::string* defaultInterface = nullptr);

// This computer's reachable addresses, as above; empty when it has none.
std::vector<std::string> reachableAddressesOfThisComputer();

}  // namespace platform::net
