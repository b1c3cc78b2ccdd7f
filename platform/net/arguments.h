// Network play's options on the command line, beside the window's
// (window/arguments.h):
//   --host [PORT]            host on PORT (0 picks a free one), else the usual port
//   --join HOST[:PORT] CODE  join the game a host holds with CODE
//   --forward-port           with --host, ask the home router to forward the
//                            port for as long as the host runs (router_door.h)
//   --also-known-as NAME     with --host, a name (NAME or NAME:PORT) that a
//                            browser may reach the host by, besides its own
//                            addresses: a forwarded port's outside address or
//                            a name of the router's; repeatable
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

// What the command line asks of the network.
struct NetworkRole {
    bool host = false;
    bool join = false;
    bool wantsCode = false;  // --join was read, its CODE not yet
    bool forwardPort = false;
    std::uint16_t port = 0;
    std::string address;
    std::string code;
    std::vector<std::string> alsoKnownAs;  // as given, checked
};

// A platform::OptionTaker for `role` (see command_line.h).
int takeNetworkOption(std::string_view argument, const char* next, NetworkRole& role, std::string& error);

// What the command line left out, for a line on standard error; empty when
// nothing is missing.
std::string missingFromNetworkRole(const NetworkRole& role);

}  // namespace platform::net
