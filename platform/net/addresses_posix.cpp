// This computer's interfaces and default route (addresses.h), from
// getifaddrs() and, on Linux, /proc/net/route; elsewhere the interfaces
// keep the system's order.
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/net/addresses.h"

namespace platform::net {

std::vector<InterfaceAddress> interfacesOfThisComputer(std::string* defaultInterface) {
    std::vector<InterfaceAddress> all;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name) continue;
            sockaddr_in address;
            std::memcpy(&address, entry->ifa_addr, sizeof address);
            InterfaceAddress kept{entry->ifa_name, {}, (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING),
                                  (entry->ifa_flags & IFF_LOOPBACK) != 0};
            std::memcpy(kept.address.data(), &address.sin_addr.s_addr, 4);  // network order: first byte first
            all.push_back(std::move(kept));
        }
        ::freeifaddrs(list);
    }
    if (defaultInterface) {
        std::ifstream routes("/proc/net/route");
        const std::string table{std::istreambuf_iterator<char>(routes), std::istreambuf_iterator<char>()};
        *defaultInterface = defaultRouteInterface(table);
    }
    return all;
}

}  // namespace platform::net
