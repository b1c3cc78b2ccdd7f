// The host's two doors on one port number: ENet on UDP for native joiners and
// HTTP/WebSocket on TCP for browsers (web_door.h), behind one Transport, with
// their links counted together (link_count.h). The host's single loop waits
// on both doors' sockets at once, so a UDP joiner's packet is taken as soon
// as it comes whatever the TCP side holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/transport.h"
#include "platform/net/web_door.h"

namespace platform::net {

class HostDoors : public Transport {
public:
    // Whether browsers can come in (the TCP side listens).
    virtual bool browserDoorOpen() const = 0;
    // Another name the TCP side answers to (web_door.h).
    virtual void acceptName(std::string_view name) = 0;
    virtual std::vector<std::string> acceptedNames() const = 0;
};

// Listens on UDP and TCP `port` (0: a number free for both), for `links`
// links at once over both and `perAddress` from one address. Null with
// `error` set when the UDP side cannot listen; when the TCP side of a given
// port cannot, `note` says so and the doors take native joiners only.
std::unique_ptr<HostDoors> openHostDoors(std::uint16_t port, std::size_t links, std::size_t perAddress,
                                         WebDoorOptions web, std::string& error, std::string& note);

}  // namespace platform::net
