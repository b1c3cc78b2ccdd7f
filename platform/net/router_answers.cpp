// Reading a home router's answers (router_answers.h).
#include "platform/net/router_answers.h"

#include <array>
#include <charconv>

namespace platform::net {
namespace {

// Turns what a router answers into values and phrases, without touching the network or keeping
// state between calls. An address in text becomes four bytes, most significant first, and is then
// matched against a table of blocks, each with a start, a prefix length and the kind it stands
// for. The check on a control URL chains three steps: cut out the host, read it as a dotted
// address, ask its kind. Answer fields and result codes become phrases, where an empty one means
// no objection.
struct Block {
    std::uint32_t start;
    int bits;
    AddressKind kind;
};

constexpr std::uint32_t address(int a, int b, int c, int d) {
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

// The blocks no router on the internet has as its outside address (RFC 6890).
constexpr std::array<Block, 15> kBlocks{{
    {address(10, 0, 0, 0), 8, AddressKind::privateAddress},
    {address(172, 16, 0, 0), 12, AddressKind::privateAddress},
    {address(192, 168, 0, 0), 16, AddressKind::privateAddress},
    {address(100, 64, 0, 0), 10, AddressKind::sharedAddress},
    {address(0, 0, 0, 0), 8, AddressKind::reservedAddress},
    {address(127, 0, 0, 0), 8, AddressKind::reservedAddress},
    {address(169, 254, 0, 0), 16, AddressKind::reservedAddress},
    {address(192, 0, 0, 0), 24, AddressKind::reservedAddress},
    {address(192, 0, 2, 0), 24, AddressKind::reservedAddress},
    {address(192, 88, 99, 0), 24, AddressKind::reservedAddress},
    {address(198, 18, 0, 0), 15, AddressKind::reservedAddress},
    {address(198, 51, 100, 0), 24, AddressKind::reservedAddress},
    {address(203, 0, 113, 0), 24, AddressKind::reservedAddress},
    {address(224, 0, 0, 0), 4, AddressKind::reservedAddress},
    {address(240, 0, 0, 0), 4, AddressKind::reservedAddress},
}};

}  // namespace

AddressKind kindOfAddress(std::uint32_t address) {
    // The blocks do not overlap, so their order in the table does not matter; a new one inside
    // another would have to come before it.
    for (const Block& block : kBlocks) {
        const std::uint32_t mask = ~std::uint32_t(0) << (32 - block.bits);
        if ((address & mask) == block.start) return block.kind;
    }
    return AddressKind::publicAddress;
}

std::optional<std::uint32_t> readDottedAddress(std::string_view text) {
    std::uint32_t result = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') return std::nullopt;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9') ++digits;
        if (digits == 0 || digits > 3) return std::nullopt;
        unsigned value = 0;
        // One to three digits always fit, so the result of from_chars needs no check. Leading
        // zeros are read as decimal: "010" is 10.
        std::from_chars(text.data(), text.data() + digits, value);
        if (value > 255) return std::nullopt;
        result = result << 8 | value;
        text.remove_prefix(digits);
    }
    // Four good parts are not enough: "1.2.3.4.5" still has ".5" left here.
    if (!text.empty()) return std::nullopt;
    return result;
}

std::string dottedAddress(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
           std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

// Each phrase goes on from the address as its subject, so it starts with "is".
std::string unreachableBecause(AddressKind kind) {
    switch (kind) {
        case AddressKind::publicAddress: return "";
        case AddressKind::privateAddress:
            return "is private: the router is behind another router, which would have to forward the port too";
        case AddressKind::sharedAddress:
            return "is a carrier's shared address (100.64/10): the internet provider's own router stands between, "
                   "and nobody outside can reach this host through it";
        case AddressKind::reservedAddress:
            return "is a reserved address, which no one on the internet can reach";
    }
    return "";
}

std::optional<std::string> hostOfUrl(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
    url.remove_prefix(scheme.size());
    // With none of these characters `end` is npos, and the whole rest is the host.
    const std::size_t end = url.find_first_of(":/?#");
    const std::string_view host = url.substr(0, end);
    if (host.empty() || host.find('@') != std::string_view::npos) return std::nullopt;
    return std::string(host);
}

bool controlStaysOnRouter(std::string_view descriptionUrl, std::string_view controlUrl) {
    const auto described = hostOfUrl(descriptionUrl);
    const auto control = hostOfUrl(controlUrl);
    // The hosts are compared as text and without their ports, so a control URL on another port of
    // the same host passes.
    if (!described || !control || *described != *control) return false;
    // A host given by name is refused here, even when both URLs agree on it.
    const auto routerAddress = readDottedAddress(*described);
    return routerAddress && kindOfAddress(*routerAddress) == AddressKind::privateAddress;
}

std::string natPmpMappingProblem(const NatPmpMapping& answer, bool udp, std::uint16_t port,
                                 std::uint32_t leaseSeconds) {
    if (answer.udp != udp) return "its answer is for the other protocol";
    if (answer.privatePort != port) return "its answer names another port of this computer";
    // The outside port may differ from the one asked for; only 0 counts as no mapping. A removal
    // skips this test, as its answer rightly has a lifetime of 0.
    if (leaseSeconds > 0 && (answer.publicPort == 0 || answer.lifetimeSeconds == 0))
        return "its answer maps nothing";
    return "";
}

std::string natPmpRefusal(std::uint16_t result) {
    switch (result) {
        case 0: return "";
        case 1: return "it does not speak this version of NAT-PMP";
        case 2: return "it is set not to open ports on request";
        case 3: return "its own outside link is down or it has no outside address";
        case 4: return "it has no room or ports left";
        case 5: return "it does not know the request";
        default: return "it answered with code " + std::to_string(result);
    }
}

std::string printableFromRouter(std::string_view text, std::size_t longest) {
    std::string result;
    for (char c : text) {
        if (result.size() >= longest) break;
        // Works byte by byte: a line break becomes one '?', a two-byte UTF-8 letter two.
        result += (c >= ' ' && c <= '~') ? c : '?';
    }
    return result;
}

}  // namespace platform::net
