// A link to a host on 127.0.0.1 that goes no further than ENet's first word
// unless serviced: a stranger's half-open link, or a friend's once serviced.
#pragma once

#include <chrono>
#include <string>

#include <enet/enet.h>

#include "platform/net/transport.h"

namespace net_run {

// An ENet link from `from` (an IPv4 loopback address, "127.0.0.N") to the
// host's port, which goes no further than its first word unless serviced.
struct RawLink {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    RawLink(const char* from, std::uint16_t port) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from);
        host = enet_host_create(&local, 1, platform::net::kChannels, 0, 0);
        ENetAddress remote{};
        enet_address_set_host_ip(&remote, "127.0.0.1");
        remote.port = port;
        if (host) peer = enet_host_connect(host, &remote, platform::net::kChannels, 0);
        if (host) enet_host_flush(host);
    }
    ~RawLink() {
        if (host) enet_host_destroy(host);
    }
    RawLink(const RawLink&) = delete;
    RawLink& operator=(const RawLink&) = delete;

    bool connectsWithin(int ms) {
        ENetEvent event{};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (host && std::chrono::steady_clock::now() < deadline)
            if (enet_host_service(host, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) return true;
        return false;
    }
};

}  // namespace net_run
