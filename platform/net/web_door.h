// The host's TCP door: HTTP/1.1 and WebSocket on every IPv4 address, through
// Boost.Beast (HACKING.md says why that library). It serves the page's
// files from memory (web_answers.h) and carries the host's and a browser
// joiner's packets on one WebSocket path, one binary message a packet, behind
// the same Transport as the UDP door, so that who is let in knows nothing of
// sockets. Its links are counted with the other doors' (link_count.h); one
// whose request head, upgrade and first message have not all come within
// kUnfinishedTcpMs is closed. The door pings each WebSocket peer every second
// (a pong, or any message, is life for silentMs), closes a link whose message
// is larger than the longest a joiner sends, and one whose socket holds a
// backlog it does not take (caughtUp says when one is behind).
//
// Nothing here waits or starts a thread: poll(0) does what the sockets have
// ready, and a host that waits on this door with others asks for its sockets
// (addWaits).
#pragma once

// pollfd: Windows's sockets have their own, for WSAPoll.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/embedded_file.h"
#include "platform/net/link_count.h"
#include "platform/net/transport.h"

namespace platform::net {

// A TCP link that has not brought its request head, its upgrade and its
// first WebSocket message by then is closed.
inline constexpr double kUnfinishedTcpMs = 1500;
inline constexpr double kWebSocketPingEveryMs = 1000;

struct WebDoorOptions {
    // The page, served from memory; none: every path is 404.
    std::span<const EmbeddedFile> files = {};
    // Names (Host values) the door answers to besides its own addresses and localhost.
    std::vector<std::string> names = {};
    // A message longer than this closes its link.
    std::size_t longestMessage = 1024;
    // The channel a message is taken on, as a datagram link would have it;
    // none: every message on channel 0.
    std::function<int(std::span<const std::uint8_t>)> channelOf = {};
};

class WebDoor : public Transport {
public:
    // The sockets whose readiness brings this door something to do.
    virtual void addWaits(std::vector<pollfd>& waits) const = 0;
    // Another name the door answers to (an outside address and port that a
    // router forwards here, say); `name` or `name:port`.
    virtual void acceptName(std::string_view name) = 0;
    virtual std::vector<std::string> acceptedNames() const = 0;
};

// Peer ids of this door all have this bit, so that they differ from another door's.
inline constexpr PeerId kWebPeerBit = PeerId{1} << 31;

// Listens on TCP `port` (0: one the system picks) for links that `count`
// lets in; null with `error` set when it cannot.
std::unique_ptr<WebDoor> openWebDoor(std::uint16_t port, std::shared_ptr<LinkCount> count, WebDoorOptions options,
                                     std::string& error);

}  // namespace platform::net
