// The helper process that speaks to the home router for RouterDoor
// (router_door.h): UPnP IGD through libminiupnpc, else NAT-PMP through
// libnatpmp, under a memory limit and with a deadline on each exchange.
#pragma once

#include "platform/net/router_door.h"

namespace platform::net {

// Runs in the child after fork: reads "open udp|tcp PORT" lines from
// `fromHost`, writes its lines to `toHost` ("out TEXT", "err TEXT", "public
// ADDRESS", "done" after each opening), renews the leases, and at the end of
// `fromHost` removes every mapping it made and ends the process.
[[noreturn]] void runRouterGateway(int fromHost, int toHost, const RouterTimes& times);

}  // namespace platform::net
