// The helper process of RouterDoor (router_door.h) as the host sees it: its
// start, the pipes to and from it, and its end. What POSIX and Windows do
// differently: POSIX forks the host (router_door_posix.cpp), Windows starts
// this program again with kRouterHelperArgument (router_door_windows.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/net/router_door.h"

namespace platform::net {

// RouterHelper (declared in router_door.h) holds the process and the host's
// ends of its two pipes; RouterHelperStop stops the helper at once when it
// still runs and frees what it held.
using RouterHelperHandle = std::unique_ptr<RouterHelper, RouterHelperStop>;

// The helper, started; empty when it could not be.
RouterHelperHandle startRouterHelper(const RouterTimes& times);
void sendToRouterHelper(RouterHelper& helper, const std::string& text);
// Adds what the helper has written to `into`, never waiting; false once the
// helper's side has closed (it has ended).
bool receiveFromRouterHelper(RouterHelper& helper, std::string& into);
// Closes the pipe to the helper, which then removes its mappings and ends.
void closeToRouterHelper(RouterHelper& helper);
// Waits at most `ms` for the helper to write or end.
void awaitRouterHelper(RouterHelper& helper, int ms);

}  // namespace platform::net
