// Opening the host's port on the home router, for `rally --host PORT
// --forward-port`: a helper process asks the gateway (UPnP IGD through
// libminiupnpc, else NAT-PMP through libnatpmp) to forward the port to this
// computer for as long as the host runs, renews the lease, and removes the
// mapping when the host ends. The game's thread only starts it, reads its
// lines from a pipe when it polls, and closes the pipe at the end.
//
// A helper of its own, since libminiupnpc reads a gateway's answers with a 5 s
// timeout for each read, no overall deadline, and a buffer grown to whatever
// length the gateway announces: the helper runs with a memory limit, and the
// host stops waiting for it after a deadline. Its pipe also ends the mapping
// at every way the host ends, even a killed host: the helper, which ignores the
// terminal's signals, sees the pipe close and removes what it opened.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace platform::net {

enum class RouterProtocol { udp, tcp };

// The gateway's timings.
struct RouterTimes {
    int discoveryMs = 2000;        // UPnP discovery and NAT-PMP's first answer
    int openingDeadlineMs = 12000;  // all the helper may take to open, past which it is stopped
    int leaseSeconds = 1800;       // asked for each mapping; renewed at half of it
    int closingDeadlineMs = 3000;  // how long the host waits at its end for the mapping to go
};

// Windows has no fork: its helper is this program started again with this
// argument first, then discoveryMs and leaseSeconds, and main() hands such a
// run to runRouterHelper before it reads anything else.
constexpr std::string_view kRouterHelperArgument = "--router-helper";
// The helper's run on the standard input and output as its pipes (the
// arguments as main() has them, kRouterHelperArgument first); its status.
int runRouterHelper(const std::vector<std::string>& arguments);

struct RouterHelper;  // router_helper.h
struct RouterHelperStop {
    void operator()(RouterHelper* helper) const;
};

class RouterDoor {
public:
    // `programName` starts the lines the host cannot do without ("rally: ...").
    RouterDoor(std::string programName, RouterTimes times = {});
    ~RouterDoor();  // removes the mappings, waiting at most closingDeadlineMs
    RouterDoor(const RouterDoor&) = delete;
    RouterDoor& operator=(const RouterDoor&) = delete;

    // Asks for `port` of this computer to be forwarded, at the same outside
    // port when it is free. The host's ENet port is opened so; the browser
    // door's TCP port of the same number joins it with one more call.
    void open(RouterProtocol protocol, std::uint16_t port);
    // Called from poll() for each mapping made at a public outside address,
    // with that address and the outside port; without it, nothing is printed
    // for a mapping.
    using Mapped =
        std::function<void(RouterProtocol protocol, const std::string& publicAddress, std::uint16_t outsidePort)>;
    void onMapped(Mapped mapped) { mapped_ = std::move(mapped); }
    // Prints what the helper has said since; never waits.
    void poll();
    // Removes the mappings now (as the destructor would).
    void close();

    // The router's outside address once a mapping was made, else empty.
    const std::string& publicAddress() const { return publicAddress_; }

private:
    void start();
    void takeLine(const std::string& line);
    void stopHelper(const char* why);

    std::string programName_;
    RouterTimes times_;
    std::unique_ptr<RouterHelper, RouterHelperStop> helper_;
    std::string partial_;
    int opening_ = 0;  // the openings asked for that the helper has not finished
    std::chrono::steady_clock::time_point openingSince_;
    std::string publicAddress_;
    Mapped mapped_;
};

// `inner` (the host's backend) with `door`'s lines read at each of the
// game's calls that may wait, and the door closed as the program finishes.
std::unique_ptr<Backend> makeRouterBackend(Backend& inner, RouterDoor& door);

}  // namespace platform::net
