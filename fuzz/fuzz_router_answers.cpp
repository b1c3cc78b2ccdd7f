// Fuzzes what the host reads from a home router when it opens its port
// (router_answers.h, router_gateway.cpp). The first byte picks the part: a
// NAT-PMP answer, sent from a loopback "gateway" on port 5351 to libnatpmp's
// own socket, read by libnatpmp as the helper reads it and then judged as the
// helper judges it; or text from a UPnP gateway (an outside address, a
// description URL and a control URL, an error's words). Nothing may fail, a
// NAT-PMP answer taken must map the port asked for, and what is printed of the
// router's text is short and printable.
#include <arpa/inet.h>
#include <natpmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/router_answers.h"

namespace {

using namespace platform::net;

constexpr std::uint16_t kPort = 27960;

// A loopback socket standing for the gateway, made once.
int gatewaySocket() {
    static int fd = [] {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(5351);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) std::abort();
        return s;
    }();
    return fd;
}

void fuzzNatPmp(const std::uint8_t* data, std::size_t size) {
    const int gateway = gatewaySocket();  // listening before the request goes
    natpmp_t natpmp{};
    if (initnatpmp(&natpmp, 1, htonl(INADDR_LOOPBACK)) != 0) std::abort();
    const bool udp = size > 0 && (data[0] & 1);
    if (sendnewportmappingrequest(&natpmp, udp ? NATPMP_PROTOCOL_UDP : NATPMP_PROTOCOL_TCP, kPort, kPort, 1800) < 0)
        std::abort();
    std::uint8_t request[16];
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    if (::recvfrom(gateway, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromSize) < 0)
        std::abort();
    ::sendto(gateway, data, size, 0, reinterpret_cast<sockaddr*>(&from), fromSize);
    pollfd answer{natpmp.s, POLLIN, 0};
    ::poll(&answer, 1, 100);
    natpmpresp_t response{};
    if (readnatpmpresponseorretry(&natpmp, &response) == 0 && response.type != NATPMP_RESPTYPE_PUBLICADDRESS) {
        const NatPmpMapping mapping{response.type == NATPMP_RESPTYPE_UDPPORTMAPPING,
                                    response.pnu.newportmapping.privateport,
                                    response.pnu.newportmapping.mappedpublicport, response.pnu.newportmapping.lifetime};
        if (natPmpMappingProblem(mapping, udp, kPort, 1800).empty() && (mapping.privatePort != kPort || mapping.udp != udp))
            std::abort();
    }
    closenatpmp(&natpmp);
}

void fuzzUpnpText(std::string_view text) {
    const std::size_t first = text.find('\n');
    const std::string_view address = text.substr(0, first);
    const std::string_view rest = first == std::string_view::npos ? "" : text.substr(first + 1);
    const std::size_t second = rest.find('\n');
    const std::string_view description = rest.substr(0, second);
    const std::string_view control = second == std::string_view::npos ? "" : rest.substr(second + 1);
    if (auto outside = readDottedAddress(address)) {
        if (dottedAddress(*outside).size() > address.size()) std::abort();
        (void)unreachableBecause(kindOfAddress(*outside));
    }
    if (controlStaysOnRouter(description, control) && hostOfUrl(description) != hostOfUrl(control)) std::abort();
    const std::string shown = printableFromRouter(text);
    if (shown.size() > 80) std::abort();
    for (char c : shown)
        if (c < ' ' || c > '~') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 0x80)
        fuzzNatPmp(data + 1, size - 1);
    else
        fuzzUpnpText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
