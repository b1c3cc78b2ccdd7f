// The router helper's talk with the router (router_gateway.h). It runs alone
// in a process of its own, so it may block: each of its exchanges with the
// router is cut short (limitExchange), and the memory it may take is limited,
// since libminiupnpc grows a buffer to whatever length the router announces.
// What it maps always names this computer's own address on the home network
// (the one its link to the router uses) and the host's own port; nothing the
// router says chooses them.
#include "platform/net/router_gateway.h"

#include <natpmp.h>
#ifndef _WIN32
#include <arpa/inet.h>
#endif

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/router_answers.h"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// Each exchange with the router at most, then the helper ends (and a lease
// it had lapses).
constexpr unsigned kExchangeSeconds = 10;
// Tries at other outside ports when the router's is taken.
constexpr int kOtherPorts = 8;
constexpr int kUpnpConflict = 718;
// The router itself uses the port (miniupnpd says so for a port one of its
// own programs holds).
constexpr int kUpnpConflictWithRouter = 729;
constexpr int kUpnpOnlyPermanent = 725;
constexpr const char* kDescription = "rally host";
constexpr const char* kGatewayDevice = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";

struct Mapping {
    RouterProtocol protocol;
    std::uint16_t port;
    std::uint16_t outsidePort;
    int leaseSeconds;
};

const char* nameOf(RouterProtocol protocol) { return protocol == RouterProtocol::udp ? "UDP" : "TCP"; }

class Gateway {
public:
    Gateway(HostLink& host, const RouterTimes& times) : host_(host), times_(times) {}

    void open(RouterProtocol protocol, std::uint16_t port) {
        limitExchange(kExchangeSeconds);
        if (!searched_) find(protocol, port);
        if (way_ == Way::upnp) openByUpnp(protocol, port);
        if (way_ == Way::natpmp) openByNatPmp(protocol, port);
        limitExchange(0);
        say("done");
    }

    void renew() {
        limitExchange(kExchangeSeconds);
        for (Mapping& mapping : mappings_) {
            if (mapping.leaseSeconds == 0) continue;
            if (way_ == Way::upnp) addByUpnp(mapping.protocol, mapping.port, mapping.outsidePort, mapping.leaseSeconds);
            if (way_ == Way::natpmp) askNatPmp(mapping.protocol, mapping.port, mapping.outsidePort, times_.leaseSeconds);
        }
        limitExchange(0);
        renewedAt_ = Clock::now();
    }

    void removeAll() {
        limitExchange(kExchangeSeconds);
        for (const Mapping& mapping : mappings_) {
            if (way_ == Way::upnp) {
                const std::string outside = std::to_string(mapping.outsidePort);
                UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, outside.c_str(),
                                       nameOf(mapping.protocol), nullptr);
            } else {
                askNatPmp(mapping.protocol, mapping.port, 0, 0);
            }
        }
        limitExchange(0);
    }

    // Milliseconds until the leases are renewed, or -1 for none.
    int msToRenewal() const {
        if (mappings_.empty()) return -1;
        const auto due = renewedAt_ + std::chrono::seconds(times_.leaseSeconds / 2);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        return left < 0 ? 0 : int(left);
    }

private:
    enum class Way { none, upnp, natpmp };

    void say(const std::string& line) { host_.send(line + "\n"); }

    void find(RouterProtocol protocol, std::uint16_t port) {
        searched_ = true;
        const auto started = Clock::now();
        // NAT-PMP's question goes first and is answered while UPnP's discovery waits.
        natpmpStarted_ = initnatpmp(&natpmp_, 0, 0) == 0 && sendpublicaddressrequest(&natpmp_) == 2;
        int error = 0;
        // One kind of device asked for: asking for all, as upnpDiscover does,
        // waits the whole delay once for each kind when nobody answers.
        UPNPDev* devices = upnpDiscoverDevice(kGatewayDevice, times_.discoveryMs * 3 / 4, nullptr, nullptr, 0, 0, 2,
                                              &error);
        if (devices) {
            char lan[64] = {};
            const int found = UPNP_GetValidIGD(devices, &urls_, &data_, lan, sizeof lan);
            freeUPNPDevlist(devices);
            // A device answered the search for a gateway, and then no usable one.
            if (found == 0 || found == 3) upnpUnreadable_ = true;
            if (found == 1 || found == 2) {
                lanAddress_ = lan;
                if (!controlStaysOnRouter(urls_.rootdescURL ? urls_.rootdescURL : "",
                                          urls_.controlURL ? urls_.controlURL : ""))
                    say("err the router's UPnP description points away from the router (" +
                        printableFromRouter(urls_.controlURL ? urls_.controlURL : "") + "): not followed");
                else
                    way_ = Way::upnp;
            }
        }
        if (way_ == Way::none && natpmpStarted_) findByNatPmp(started);
        if (way_ == Way::none) {
            const std::string byHand = "; for friends outside, forward " + std::string(nameOf(protocol)) + " port " +
                                       std::to_string(port) + " on the router to this computer by hand";
            if (upnpUnreadable_)
                say("err a UPnP gateway answered, but its description could not be read (too large, too slow or "
                    "malformed), and NAT-PMP had no answer" + byHand);
            else
                say("err no gateway answered UPnP or NAT-PMP within " + std::to_string(times_.discoveryMs / 1000) +
                    " s" + byHand);
            return;
        }
        if (way_ == Way::upnp) readUpnpAddress();
    }

    void readUpnpAddress() {
        char outside[40] = {};
        const int result = UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, outside);
        if (result == UPNPCOMMAND_SUCCESS && takePublicAddress(printableFromRouter(outside, 39))) return;
        // miniupnpd answers so when its own outside address is private or
        // reserved, and then refuses every mapping.
        say("err the router does not tell its outside address (UPnP: " +
            (result == UPNPCOMMAND_SUCCESS ? std::string("none given") : upnpReason(result)) +
            "): it may itself be behind another router or a carrier's shared address, and then friends outside "
            "cannot reach this host");
    }

    static std::string upnpReason(int result) {
        const char* words = strupnperror(result);
        return printableFromRouter(words ? words : "") + " (" + std::to_string(result) + ")";
    }

    // False when `text` is no address.
    bool takePublicAddress(const std::string& text) {
        const auto address = readDottedAddress(text);
        if (!address || *address == 0) return false;
        publicAddress_ = dottedAddress(*address);
        say("public " + publicAddress_);
        const std::string why = unreachableBecause(kindOfAddress(*address));
        if (!why.empty()) say("err the router's outside address " + publicAddress_ + " " + why);
        return true;
    }

    void findByNatPmp(Clock::time_point started) {
        natpmpresp_t answer{};
        const auto giveUp = started + std::chrono::milliseconds(times_.discoveryMs);
        if (waitNatPmp(answer, giveUp) != 0) return;
        way_ = Way::natpmp;
        if (!takePublicAddress(dottedAddress(ntohl(answer.pnu.publicaddress.addr.s_addr))))
            say("err the router does not tell its outside address (NAT-PMP)");
    }

    // libnatpmp's answer, retrying as it does, until `giveUp`.
    int waitNatPmp(natpmpresp_t& answer, Clock::time_point giveUp) {
        for (;;) {
            const int result = readnatpmpresponseorretry(&natpmp_, &answer);
            if (result != NATPMP_TRYAGAIN) return result;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
            if (left <= 0) return NATPMP_TRYAGAIN;
            timeval wait{};
            getnatpmprequesttimeout(&natpmp_, &wait);
            const long retryMs = wait.tv_sec * 1000 + wait.tv_usec / 1000;
            waitForSocket(natpmp_.s, int(std::max(1L, std::min<long>(retryMs, long(left)))));
        }
    }

    // 0 when mapped, else libnatpmp's error.
    int askNatPmp(RouterProtocol protocol, std::uint16_t port, std::uint16_t outsidePort, int leaseSeconds,
                  std::uint16_t* given = nullptr) {
        const int kind = protocol == RouterProtocol::udp ? NATPMP_PROTOCOL_UDP : NATPMP_PROTOCOL_TCP;
        const int wanted = protocol == RouterProtocol::udp ? NATPMP_RESPTYPE_UDPPORTMAPPING : NATPMP_RESPTYPE_TCPPORTMAPPING;
        const auto giveUp = Clock::now() + std::chrono::milliseconds(times_.discoveryMs);
        natpmpresp_t answer{};
        // An answer to the request before, which libnatpmp sent again while
        // the router was slow, may come first: it is passed over and this
        // request asked again, within the same wait.
        for (;;) {
            if (sendnewportmappingrequest(&natpmp_, kind, port, outsidePort, std::uint32_t(leaseSeconds)) < 0)
                return NATPMP_ERR_SENDERR;
            const int result = waitNatPmp(answer, giveUp);
            if (result != 0) return result;
            const bool forThisRequest = answer.type == wanted && answer.pnu.newportmapping.privateport == port;
            if (forThisRequest || Clock::now() >= giveUp) break;
        }
        const NatPmpMapping mapping{answer.type == NATPMP_RESPTYPE_UDPPORTMAPPING, answer.pnu.newportmapping.privateport,
                                    answer.pnu.newportmapping.mappedpublicport, answer.pnu.newportmapping.lifetime};
        if (!natPmpMappingProblem(mapping, protocol == RouterProtocol::udp, port, std::uint32_t(leaseSeconds)).empty())
            return NATPMP_ERR_WRONGPACKETSOURCE;
        if (given) *given = mapping.publicPort;
        return 0;
    }

    static std::string natPmpReason(int error) {
        switch (error) {
            case NATPMP_TRYAGAIN: return "it did not answer in time";
            case NATPMP_ERR_UNSUPPORTEDVERSION: return natPmpRefusal(1);
            case NATPMP_ERR_NOTAUTHORIZED: return natPmpRefusal(2);
            case NATPMP_ERR_NETWORKFAILURE: return natPmpRefusal(3);
            case NATPMP_ERR_OUTOFRESOURCES: return natPmpRefusal(4);
            case NATPMP_ERR_UNSUPPORTEDOPCODE: return natPmpRefusal(5);
            case NATPMP_ERR_WRONGPACKETSOURCE: return "its answer was not for this computer's port";
            default: return "error " + std::to_string(error);
        }
    }

    void openByNatPmp(RouterProtocol protocol, std::uint16_t port) {
        std::uint16_t given = 0;
        const int result = askNatPmp(protocol, port, port, times_.leaseSeconds, &given);
        if (result != 0) {
            say(std::string("err the router refused to open ") + nameOf(protocol) + " port " + std::to_string(port) +
                " (NAT-PMP): " + natPmpReason(result) + "; forward it by hand for friends outside");
            return;
        }
        if (given != port)
            say(std::string("err the router's ") + nameOf(protocol) + " port " + std::to_string(port) +
                " is taken; it gave port " + std::to_string(given) + " instead");
        opened({protocol, port, given, times_.leaseSeconds});
    }

    void openByUpnp(RouterProtocol protocol, std::uint16_t port) {
        int lease = onlyPermanent_ ? 0 : times_.leaseSeconds;
        std::uint16_t outside = port;
        for (int tries = 0; tries <= kOtherPorts; ++tries) {
            const int result = addByUpnp(protocol, port, outside, lease);
            if (result == UPNPCOMMAND_SUCCESS) {
                opened({protocol, port, outside, lease});
                return;
            }
            if (result == kUpnpOnlyPermanent && lease != 0) {
                // This helper outlives the host's every way of ending, and
                // removes them then; said once, for UDP and TCP alike.
                say("err the router grants only permanent mappings (UPnP 725): they are asked for without a lease "
                    "and removed when the host ends, but stay on the router if this computer stops first");
                onlyPermanent_ = true;
                lease = 0;
                continue;
            }
            if ((result == kUpnpConflict || result == kUpnpConflictWithRouter) && outside < 65535) {
                say(std::string("err the router's ") + nameOf(protocol) + " port " + std::to_string(outside) +
                    " is taken; asking for port " + std::to_string(outside + 1));
                ++outside;
                continue;
            }
            say(std::string("err the router refused to open ") + nameOf(protocol) + " port " +
                std::to_string(outside) + " (UPnP): " + upnpReason(result) + "; forward it by hand for friends outside");
            return;
        }
        say("err the router's ports near " + std::to_string(port) + " are all taken");
    }

    int addByUpnp(RouterProtocol protocol, std::uint16_t port, std::uint16_t outside, int lease) {
        const std::string outsideText = std::to_string(outside), portText = std::to_string(port),
                          leaseText = std::to_string(lease);
        return UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, outsideText.c_str(), portText.c_str(),
                                   lanAddress_.c_str(), kDescription, nameOf(protocol), nullptr, leaseText.c_str());
    }

    void opened(const Mapping& mapping) {
        if (mappings_.empty()) renewedAt_ = Clock::now();
        mappings_.push_back(mapping);
        // The host prints the lines for friends outside (announce.h), which
        // name the join code this helper is never told.
        if (!publicAddress_.empty() && kindOfAddress(*readDottedAddress(publicAddress_)) == AddressKind::publicAddress)
            say(std::string("mapped ") + (mapping.protocol == RouterProtocol::udp ? "udp " : "tcp ") +
                std::to_string(mapping.outsidePort));
    }

    HostLink& host_;
    RouterTimes times_;
    bool searched_ = false;
    Way way_ = Way::none;
    natpmp_t natpmp_{};
    bool natpmpStarted_ = false;
    UPNPUrls urls_{};
    IGDdatas data_{};
    bool upnpUnreadable_ = false;
    bool onlyPermanent_ = false;
    std::string lanAddress_;
    std::string publicAddress_;
    std::vector<Mapping> mappings_;
    Clock::time_point renewedAt_ = Clock::now();
};

// One "open udp|tcp PORT" line, or false.
bool readOpen(const std::string& line, RouterProtocol& protocol, std::uint16_t& port) {
    char kind[4] = {};
    unsigned number = 0;
    if (std::sscanf(line.c_str(), "open %3s %5u", kind, &number) != 2 || number == 0 || number > 65535) return false;
    if (std::strcmp(kind, "udp") != 0 && std::strcmp(kind, "tcp") != 0) return false;
    protocol = kind[0] == 'u' ? RouterProtocol::udp : RouterProtocol::tcp;
    port = std::uint16_t(number);
    return true;
}

// A number argument from `low` to `high`, else `otherwise`.
int numberArgument(const std::vector<std::string>& arguments, std::size_t at, int low, int high, int otherwise) {
    if (at >= arguments.size()) return otherwise;
    const std::string& text = arguments[at];
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return otherwise;
    return value;
}

}  // namespace

void serveHost(HostLink& host, const RouterTimes& times) {
    Gateway gateway(host, times);
    std::string line, got;
    for (;;) {
        got.clear();
        const int renewal = gateway.msToRenewal();
        if (!host.receive(renewal, got)) {
            gateway.removeAll();
            return;
        }
        if (got.empty()) {
            if (renewal >= 0 && gateway.msToRenewal() == 0) gateway.renew();
            continue;
        }
        for (const char c : got) {
            if (c != '\n') {
                if (line.size() < 64) line += c;
                continue;
            }
            RouterProtocol protocol{};
            std::uint16_t port = 0;
            if (readOpen(line, protocol, port)) gateway.open(protocol, port);
            line.clear();
        }
    }
}

RouterTimes routerTimesFromArguments(const std::vector<std::string>& arguments) {
    RouterTimes times;
    times.discoveryMs = numberArgument(arguments, 2, 100, 10000, times.discoveryMs);
    times.leaseSeconds = numberArgument(arguments, 3, 60, 86400, times.leaseSeconds);
    return times;
}

}  // namespace platform::net
