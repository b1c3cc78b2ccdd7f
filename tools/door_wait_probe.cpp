// Measures whether the host's wait on both its doors (host_doors.h) delays a
// UDP packet against ENet's own wait alone: a joiner on 127.0.0.1 sends a
// small reliable packet every 3 to 8 ms, 300 in all, while the host waits in
// poll(10); the time from the send to the host's poll returning it. Each
// host kind is run twice, in turn. For docs/performance.md.
//
//     build/default/tests/door_wait_probe
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/host_doors.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace {

using namespace platform::net;
using Clock = std::chrono::steady_clock;

constexpr int kPackets = 300;

bool measure(Transport& host, const char* name) {
    PeerId hostPeer = 0;
    std::string error;
    std::unique_ptr<Transport> link;
    std::atomic<bool> seen = false;
    // The joiner's link is serviced until the host has it, as a joiner's is.
    std::thread connecting([&] {
        link = connectTo("127.0.0.1", host.port(), 3000, hostPeer, error);
        while (link && !seen) link->poll(5);
    });
    bool joined = false;
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (!joined && Clock::now() < until)
        if (auto event = host.poll(5); event && event->kind == TransportEvent::Kind::connected) joined = true;
    seen = true;
    connecting.join();
    if (!link || !joined) {
        std::fprintf(stderr, "%s: no link (%s)\n", name, error.c_str());
        return false;
    }
    std::atomic<bool> done = false;
    std::atomic<Clock::rep> sentAt{0};
    std::thread sender([&] {
        const std::vector<std::uint8_t> packet{1, 2, 3};
        for (int i = 0; i < kPackets; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(3000 + (i * 7919) % 5000));
            sentAt = Clock::now().time_since_epoch().count();
            link->send(hostPeer, kControlChannel, true, packet);
            link->flush();
            link->poll(0);
        }
        done = true;
    });
    std::vector<double> delays;
    while (!done)
        if (auto event = host.poll(10); event && event->kind == TransportEvent::Kind::received)
            delays.push_back(std::chrono::duration<double, std::micro>(
                                 Clock::now() - Clock::time_point(Clock::duration(sentAt.load())))
                                 .count());
    sender.join();
    if (delays.empty()) return false;
    std::sort(delays.begin(), delays.end());
    std::printf("%-11s %zu packets: median %.0f us, p90 %.0f us, max %.0f us\n", name, delays.size(),
                delays[delays.size() / 2], delays[delays.size() * 9 / 10], delays.back());
    return true;
}

}  // namespace

int main() {
    for (int run = 0; run < 2; ++run) {
        std::string error, note;
        auto alone = listenOn(0, 60, 10, error);
        if (!alone || !measure(*alone, "ENet alone")) return 1;
        alone.reset();
        auto both = openHostDoors(0, 60, 10, {}, error, note);
        if (!both || !measure(*both, "both doors")) return 1;
    }
    return 0;
}
