// The helper that speaks to the home router for RouterDoor (router_door.h):
// UPnP IGD through libminiupnpc, else NAT-PMP through libnatpmp, under a
// memory limit and with a deadline on each exchange. The talk with the router
// is shared (router_gateway.cpp); the helper's process, its pipes and its
// limits are the system's (router_gateway_posix.cpp, router_gateway_windows.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/net/router_door.h"

namespace platform::net {

// The helper's ends of its pipes to the host.
class HostLink {
public:
    virtual ~HostLink() = default;
    // Waits at most `ms` (-1: as long as it takes) for what the host sends,
    // and adds it to `into`; false once the host has closed its side.
    virtual bool receive(int ms, std::string& into) = 0;
    virtual void send(const std::string& text) = 0;
};

// Reads "open udp|tcp PORT" lines from `host`, answers with its lines ("out
// TEXT", "err TEXT", "public ADDRESS", "done" after each opening), renews the
// leases, and at the end of what the host sends removes every mapping it made
// and returns.
void serveHost(HostLink& host, const RouterTimes& times);

// The times of a helper started with kRouterHelperArgument: discoveryMs and
// leaseSeconds after it, each within bounds, else the defaults.
RouterTimes routerTimesFromArguments(const std::vector<std::string>& arguments);

// What the system gives the talk with the router. Ends the helper when an
// exchange lasts longer than `seconds`, counted from now; 0 takes it back.
void limitExchange(unsigned seconds);
// Waits at most `ms` for `socket` to have something to read.
void waitForSocket(int socket, int ms);

#ifndef _WIN32
// Runs in the child after fork: the helper's limits, then serveHost on the
// two pipes, then the end of the process.
[[noreturn]] void runRouterGateway(int fromHost, int toHost, const RouterTimes& times);
#endif

}  // namespace platform::net
