// The choice among the host's addresses (addresses.h).
#include "platform/net/addresses.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <sstream>

namespace platform::net {
namespace {

// Bridges that a container or virtual machine system makes on the host: a
// phone is never on them, and their addresses would only mislead.
constexpr std::string_view kBridgePrefixes[] = {"docker", "br-", "virbr", "veth", "lxcbr", "lxdbr", "podman", "cni"};

// Only the start of the name counts, case included: "docker0" and "br-12ab" are bridges, while
// "br0" is not, for want of the dash, nor is "eth0", which merely ends like "veth0".
bool isBridge(std::string_view name) {
    return std::any_of(std::begin(kBridgePrefixes), std::end(kBridgePrefixes),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

bool reachable(const InterfaceAddress& entry) {
    const auto& a = entry.address;
    if (!entry.up || entry.loopback || isBridge(entry.name)) return false;
    if (a[0] == 127 || a[0] == 0) return false;          // loopback, "this network"
    if (a[0] == 169 && a[1] == 254) return false;        // link-local
    if (a[0] >= 224) return false;                       // multicast and reserved
    return true;
}

// std::to_string promotes each byte to int and so writes a number; streaming a std::uint8_t would
// write a character.
std::string dotted(const std::array<std::uint8_t, 4>& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

// The whole field must be hex digits without "0x": "0003" gives 3, while an empty field or "1G"
// fails, the latter because parsing stops before the end.
bool readHex(std::string_view text, unsigned long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> reachableAddresses(const std::vector<InterfaceAddress>& all,
                                            std::string_view defaultInterface) {
    std::vector<InterfaceAddress> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept), reachable);
    // Stable, so both groups keep the system's order: eth0, wlan0, tun0 with default wlan0 become
    // wlan0, eth0, tun0. The front matters, as announceHost draws its QR code from the first
    // address. An empty default moves nothing, even an entry whose name is empty.
    std::stable_partition(kept.begin(), kept.end(), [&](const InterfaceAddress& entry) {
        return !defaultInterface.empty() && entry.name == defaultInterface;
    });
    std::vector<std::string> addresses;
    for (const InterfaceAddress& entry : kept) {
        std::string address = dotted(entry.address);
        // Duplicates are dropped after the ordering, so an address listed twice keeps its better
        // place.
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(std::move(address));
    }
    return addresses;
}

std::string defaultRouteInterface(std::string_view routeTable) {
    constexpr unsigned long kRouteUp = 0x1;
    std::istringstream lines{std::string(routeTable)};
    std::string line;
    std::getline(lines, line);  // the heading
    std::string best;
    long bestMetric = LONG_MAX;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, references, use, metric, mask;
        // Columns are taken by position and any after the mask are ignored; a line with fewer than
        // eight is skipped.
        if (!(fields >> name >> destination >> gateway >> flags >> references >> use >> metric >> mask)) continue;
        unsigned long destinationValue = 1, maskValue = 1, flagsValue = 0;
        if (!readHex(destination, destinationValue) || !readHex(mask, maskValue) || !readHex(flags, flagsValue))
            continue;
        long metricValue = 0;
        const auto [end, error] = std::from_chars(metric.data(), metric.data() + metric.size(), metricValue);
        if (error != std::errc() || end != metric.data() + metric.size()) continue;
        if (destinationValue != 0 || maskValue != 0 || !(flagsValue & kRouteUp)) continue;
        // Strictly lower, so the earlier line wins a tie: metrics 600, 100, 100 choose the second
        // line.
        if (metricValue < bestMetric) {
            bestMetric = metricValue;
            best = name;
        }
    }
    return best;
}

std::vector<std::string> reachableAddressesOfThisComputer() {
    std::string defaultInterface;
    // A statement of its own, because the call fills defaultInterface, which must be set before
    // the next line reads it.
    const std::vector<InterfaceAddress> all = interfacesOfThisComputer(&defaultInterface);
    return reachableAddresses(all, defaultInterface);
}

}  // namespace platform::net
