// This computer's interfaces (addresses.h), from GetAdaptersAddresses(), with
// the adapter of the best route to the internet first (GetBestInterface).
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/net/addresses.h"

namespace platform::net {

// Each IPv4 address becomes one entry, so an adapter with two addresses gives two entries of the
// same name. The default is reported by that same adapter name, which is what lets
// reachableAddresses match it to them.
std::vector<InterfaceAddress> interfacesOfThisComputer(std::string* defaultInterface) {
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // When the buffer is too small the call writes the size it needs into `size`, and the next
    // pass grows to it. More than one retry is allowed because adapters can appear between two
    // calls; any other error ends the loop at once.
    for (int tries = 0; tries < 3 && result == ERROR_BUFFER_OVERFLOW; ++tries) {
        buffer.resize(size);
        constexpr ULONG kSkip = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
        auto* adapters = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
        result = GetAdaptersAddresses(AF_INET, kSkip, nullptr, adapters, &size);
    }
    if (result != NO_ERROR) return {};
    DWORD bestIndex = 0;
    const bool haveBest = GetBestInterface(htonl(0x08080808), &bestIndex) == NO_ERROR;
    std::vector<InterfaceAddress> all;
    std::string bestName;
    // The list's nodes and the strings and addresses they point to lie inside `buffer`, which must
    // not be resized or destroyed during this walk.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter; adapter = adapter->Next) {
        const std::string name = adapter->AdapterName ? adapter->AdapterName : "";
        // Without haveBest, a failed lookup would leave bestIndex at 0 and could match an adapter
        // whose index is 0.
        if (haveBest && adapter->IfIndex == bestIndex) bestName = name;
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (!address || address->sa_family != AF_INET) continue;
            sockaddr_in inet;
            std::memcpy(&inet, address, sizeof inet);
            InterfaceAddress kept{name, {}, adapter->OperStatus == IfOperStatusUp,
                                  adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK};
            // s_addr is in network order, so byte 0 is the first octet, as reachable() expects.
            std::memcpy(kept.address.data(), &inet.sin_addr.s_addr, 4);
            all.push_back(std::move(kept));
        }
    }
    if (defaultInterface) *defaultInterface = bestName;
    return all;
}

}  // namespace platform::net
