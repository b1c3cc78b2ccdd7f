// Which of the host's addresses its browser links name: those a phone on the
// same network could reach, the default route's interface first, and the
// default route as Linux's route table gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/addresses.h"

namespace platform::net {
namespace {

// Checks how addresses are chosen from a list of interfaces and how the default route's interface
// is read from the text of a route table. Both work on plain data, so the case tables give the
// same result on any computer; only the last test asks the real host. An interface name, such as
// the route table yields, is what the choice takes to decide which addresses go first. Rows build
// their interfaces with this helper, whose defaults mean up and not loopback, so a row spells out
// only what differs.
InterfaceAddress on(std::string name, std::array<std::uint8_t, 4> address, bool up = true, bool loopback = false) {
    return {std::move(name), address, up, loopback};
}

// Compares whole lists, so order and repeats count as much as membership. With wlan0 as default,
// eth0, wlan0, eth1 come out as wlan0, eth0, eth1: the default moves to the front and the rest
// keep their order.
TEST(HostAddresses, OnlyThoseAPhoneCouldReachAreKeptTheDefaultRoutesFirst) {
    struct Case {
        const char* what;
        std::vector<InterfaceAddress> interfaces;
        // Empty when there is no default route; the kept addresses then stay in the order given.
        const char* defaultInterface;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {"loopback, by flag and by address", {on("lo", {127, 0, 0, 1}, true, true), on("lo2", {127, 0, 1, 1})}, "", {}},
        {"link-local", {on("eth0", {169, 254, 3, 4})}, "", {}},
        {"container and machine bridges",
         {on("docker0", {172, 17, 0, 1}), on("br-5f2a9c", {172, 18, 0, 1}), on("virbr0", {192, 168, 122, 1}),
          on("veth12ab", {10, 200, 0, 1}), on("lxcbr0", {10, 0, 3, 1}), on("wlan0", {192, 168, 1, 20})},
         "wlan0",
         {"192.168.1.20"}},
        {"an interface that is down",
         {on("eth0", {192, 168, 1, 5}, false), on("wlan0", {10, 0, 0, 7})},
         "",
         {"10.0.0.7"}},
        {"the default route's interface first, the others in order",
         {on("eth0", {10, 1, 2, 3}), on("wlan0", {192, 168, 1, 20}), on("eth1", {172, 20, 1, 1})},
         "wlan0",
         {"192.168.1.20", "10.1.2.3", "172.20.1.1"}},
        {"two addresses on the default route's interface keep their order",
         {on("eth0", {10, 1, 2, 3}), on("wlan0", {192, 168, 1, 20}), on("wlan0", {192, 168, 1, 21})},
         "wlan0",
         {"192.168.1.20", "192.168.1.21", "10.1.2.3"}},
        {"no default route",
         {on("eth0", {10, 1, 2, 3}), on("wlan0", {192, 168, 1, 20})},
         "",
         {"10.1.2.3", "192.168.1.20"}},
        {"the default route on a bridge changes nothing", {on("docker0", {172, 17, 0, 1}), on("eth0", {10, 1, 2, 3})},
         "docker0", {"10.1.2.3"}},
        {"an address given twice is named once",
         {on("eth0", {10, 1, 2, 3}), on("eth0:1", {10, 1, 2, 3})},
         "",
         {"10.1.2.3"}},
        {"unspecified and multicast", {on("eth0", {0, 0, 0, 0}), on("eth1", {224, 0, 0, 1})}, "", {}},
        {"a public address is kept", {on("eth0", {198, 51, 100, 7})}, "eth0", {"198.51.100.7"}},
        {"nothing at all", {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reachableAddresses(c.interfaces, c.defaultInterface), c.kept);
    }
}

// A default route has destination and mask both zero. The lowest bit of the hexadecimal flags says
// that a route is up: 0003 has it, 0002 does not.
TEST(HostAddresses, TheDefaultRouteIsTheLowestMetricRouteToEverywhereThatIsUp) {
    const std::string heading =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* what;
        std::string table;
        // Empty when the table holds no usable default route.
        const char* expected;
    };
    // The winner by metric stands second, so taking the first match would fail. The route that is
    // down has metric 100 against 600 and would win if its flags were ignored. In the malformed
    // row, reading zz000000 as zero would wrongly give eth1.
    const std::vector<Case> cases = {
        {"one default route",
         heading + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                   "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n",
         "wlan0"},
        {"the lower metric wins",
         heading + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                   "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "eth0"},
        {"a route that is not up is passed over",
         heading + "eth0\t00000000\t0100000A\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
                   "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         "wlan0"},
        {"only routes to one network", heading + "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n", ""},
        {"a line cut short or not in hex",
         heading + "eth0\t00000000\t0100000A\n"
                   "eth1\tzz000000\t0100000A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         ""},
        {"an empty table", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(defaultRouteInterface(c.table), c.expected);
    }
}

// This computer's own list holds no loopback address, whatever it has.
TEST(HostAddresses, ThisComputersListHasNoLoopback) {
    // Passes without a check when the host has no reachable address, so a computer without a
    // network does not fail here.
    for (const std::string& address : reachableAddressesOfThisComputer()) EXPECT_FALSE(address.starts_with("127."));
}

}  // namespace
}  // namespace platform::net
