// The host's UDP door: the ENet transport listening on every IPv4 address,
// its links counted with the other doors' (link_count.h), and its socket, for
// a host that waits on it together with other sockets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/link_count.h"
#include "platform/net/transport.h"

namespace platform::net {

struct UdpDoor {
    std::unique_ptr<Transport> transport;
    // The socket, as the system names it; its poll(0) takes what has come.
    std::intptr_t socket = -1;
};

// Listens on `port` (0: one the system picks) for links that `count` lets
// in; an empty door with `error` set when it cannot.
UdpDoor openUdpDoor(std::uint16_t port, std::shared_ptr<LinkCount> count, std::string& error);

}  // namespace platform::net
