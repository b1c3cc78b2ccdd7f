// Reading what a home router says when the host asks it to open its port
// (router_door.h): the kind of outside address it names, whether the URLs of
// its description stay on the router, and the words for its refusals. Kept
// apart from the libraries and the helper process so that tests and a fuzz
// target can give it anything a hostile or broken gateway might send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

enum class AddressKind { publicAddress, privateAddress, sharedAddress, reservedAddress };

// The kind of an IPv4 address given as four bytes, most significant first.
AddressKind kindOfAddress(std::uint32_t address);
// The address in dotted form ("203.0.113.7"), or nothing for anything else:
// a router's answer is never taken on trust.
std::optional<std::uint32_t> readDottedAddress(std::string_view text);
std::string dottedAddress(std::uint32_t address);
// Why friends outside cannot reach a host behind a router whose outside
// address is of this kind; empty for a public one.
std::string unreachableBecause(AddressKind kind);

// The host part of an http:// URL ("192.168.1.1" of
// "http://192.168.1.1:5000/rootDesc.xml"), or nothing when the URL is not one.
std::optional<std::string> hostOfUrl(std::string_view url);
// Whether a gateway's control URL stays on the host its description came
// from, and that host is on the home network: a description that points
// elsewhere is not followed.
bool controlStaysOnRouter(std::string_view descriptionUrl, std::string_view controlUrl);

// A NAT-PMP mapping's answer, as libnatpmp reads it.
struct NatPmpMapping {
    bool udp = true;
    std::uint16_t privatePort = 0, publicPort = 0;
    std::uint32_t lifetimeSeconds = 0;
};
// What is wrong with `answer` to a request that this computer's `port` be
// mapped (of the kind `udp` says) for `leaseSeconds`: empty when it maps that
// very port; a removal (a lease of 0) is answered with a lifetime of 0.
std::string natPmpMappingProblem(const NatPmpMapping& answer, bool udp, std::uint16_t port,
                                 std::uint32_t leaseSeconds);

// The router's reason in words for a NAT-PMP result code.
std::string natPmpRefusal(std::uint16_t result);

// What may be printed of text the router chose (a UPnP error's description):
// printable ASCII only, at most `longest` characters.
std::string printableFromRouter(std::string_view text, std::size_t longest = 80);

}  // namespace platform::net
