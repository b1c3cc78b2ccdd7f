// The one way network play reaches the other computers: a small set of calls a
// datagram library sits behind (ENet over UDP, and a browser's WebSocket over
// TCP, web_door.h). Peers are told apart by ids that the
// transport gives and never reuses; addresses are IPv4 in network order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::net {

using PeerId = std::uint32_t;

struct TransportEvent {
    enum class Kind { connected, received, disconnected };
    Kind kind = Kind::received;
    PeerId peer = 0;
    std::uint32_t address = 0;
    int channel = 0;
    std::vector<std::uint8_t> data;
};

class Transport {
public:
    virtual ~Transport() = default;
    // The next event, waiting at most `timeoutMs` (0: only what has come).
    virtual std::optional<TransportEvent> poll(double timeoutMs) = 0;
    // A reliable packet comes once, in its order on its channel; an
    // unreliable one at most once, in any order, or not at all.
    virtual void send(PeerId peer, int channel, bool reliable, std::span<const std::uint8_t> data) = 0;
    // Sent out now rather than at the next poll.
    virtual void flush() = 0;
    // The peer is let go; what was queued for it still goes out first.
    virtual void disconnect(PeerId peer) = 0;
    virtual int roundTripMs(PeerId peer) const = 0;
    // How long nothing at all, its acknowledgements of pings included, has
    // come from the peer.
    virtual int silentMs(PeerId peer) const = 0;
    // The port listened on (the one picked, when 0 was asked for).
    virtual std::uint16_t port() const = 0;
    // Whether everything sent to the peer so far has left this computer's
    // queue (always true for a datagram link; a stream's socket may hold a
    // backlog).
    virtual bool caughtUp([[maybe_unused]] PeerId peer) const { return true; }
};

inline constexpr int kChannels = 2;
// From a peer that sends nothing at all, pings included, for this long.
inline constexpr int kSilenceTimeoutMs = 3000;

// Listens on every IPv4 address, for at most `maxPeers` links at once and
// `perAddress` of them from any one address, links whose handshake has not
// finished counted too; such a link is let go within about 2 s, and sooner
// when every slot is taken and another wants one. An attempt beyond these
// limits is answered that there is no room. nullptr with `error` set when it
// cannot listen.
std::unique_ptr<Transport> listenOn(std::uint16_t port, std::size_t maxPeers, std::size_t perAddress,
                                    std::string& error);
// Connects to `host` (a name or an IPv4 address), waiting at most `timeoutMs`;
// `hostPeer` is then the host's id as the events name it. When the host
// answered that it has no link free for this one, `noRoom` (if given) is set.
std::unique_ptr<Transport> connectTo(const std::string& host, std::uint16_t port, int timeoutMs, PeerId& hostPeer,
                                     std::string& error, bool* noRoom = nullptr);

}  // namespace platform::net
