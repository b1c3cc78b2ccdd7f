// A bad path between a joiner and its host, for the network tests: a thread
// relaying UDP on 127.0.0.1 that loses some datagrams in each direction and
// holds each of the others back a random while, so that they also come out of
// their order. The randomness is seeded, so that the same losses are asked of
// every run (which datagrams they hit still follows the programs' timing).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace net_run {

// With the defaults a datagram waits 20 to 60 ms: one arriving at 0 ms and held 60 leaves at 60,
// while one arriving at 10 ms and held 20 leaves at 30 and overtakes it. A jitterMs of 0 keeps the
// order of arrival.
struct PathFaults {
    double lossRate = 0.1;
    double delayMs = 40;
    double jitterMs = 20;  // each delay is delayMs ± jitterMs, evenly spread
    std::uint32_t seed = 1;
};

// Only the relay thread touches held_, random_, joiner_, taken_ and newestSent_, so they need no
// lock. Other threads reach it through the atomics and through counts_, which countsMutex_ guards.
class LossyProxy {
public:
    // The values index the two-element arrays, so they must stay 0 and 1.
    enum Direction { toHost = 0, toJoiner = 1 };
    struct Counts {
        std::array<int, 2> relayed{}, lost{}, overtaken{};
        std::array<std::uint64_t, 2> bytes{};  // of the datagrams relayed
    };

    LossyProxy(std::uint16_t hostPort, PathFaults faults) : faults_(faults), random_(faults.seed) {
        for (auto& rate : lossRates_) rate = faults.lossRate;
        outside_ = udpSocketOnLoopback(0);
        inside_ = udpSocketOnLoopback(0);
        sockaddr_in host = loopback(hostPort);
        // Connecting a UDP socket sends nothing. It fixes the peer, so that send() needs no
        // address and inside_ receives only what comes from the host's port.
        if (connect(inside_, reinterpret_cast<sockaddr*>(&host), sizeof host) != 0) {
            closeSockets();
            throw std::runtime_error("the proxy cannot reach the host's port");
        }
        // Started last, as relay() uses the sockets and loss rates at once.
        thread_ = std::thread([this] { relay(); });
    }
    ~LossyProxy() {
        // The relay waits at most 5 ms at a time, so it soon sees this. The sockets close only
        // after the join, while nobody polls them; datagrams still held are dropped.
        stop_ = true;
        thread_.join();
        closeSockets();
    }
    LossyProxy(const LossyProxy&) = delete;
    LossyProxy& operator=(const LossyProxy&) = delete;

    // The port a joiner connects to instead of the host's.
    std::uint16_t port() const {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(outside_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    // From now on, for the datagrams that come in one direction.
    void setLossRate(Direction direction, double rate) { lossRates_[direction] = rate; }

    // A datagram still held back counts as neither lost nor relayed.
    Counts counts() const {
        std::lock_guard lock(countsMutex_);
        return counts_;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Datagram {
        Direction direction;
        std::uint64_t number;  // in the order it came, in its direction
        std::vector<std::uint8_t> bytes;
    };

    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    static int udpSocketOnLoopback(std::uint16_t port) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = loopback(port);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("the proxy cannot open a UDP socket");
        return fd;
    }

    void closeSockets() {
        if (outside_ >= 0) close(outside_);
        if (inside_ >= 0) close(inside_);
    }

    void relay() {
        while (!stop_) {
            std::array<pollfd, 2> fds{{{outside_, POLLIN, 0}, {inside_, POLLIN, 0}}};
            // On a timeout or an error the revents stay 0, so nothing is read, but what is due
            // still goes out.
            poll(fds.data(), fds.size(), waitMs());
            if (fds[0].revents & POLLIN) take(outside_, toHost);
            if (fds[1].revents & POLLIN) take(inside_, toJoiner);
            sendWhatIsDue();
        }
    }

    // Rounded up, 0.3 ms left waits 1 ms instead of spinning on 0. 12 ms left waits 5, so that
    // stop_ is looked at, and an overdue datagram gives 0, as a negative timeout would make poll()
    // wait without end.
    int waitMs() const {
        if (held_.empty()) return 5;
        auto until = std::chrono::ceil<std::chrono::milliseconds>(held_.begin()->first - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(until, 0, 5));
    }

    void take(int fd, Direction direction) {
        // Larger than any UDP payload, so nothing is cut short.
        std::vector<std::uint8_t> bytes(65536);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = recvfrom(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // An empty datagram gives 0 and is relayed like the others.
        if (got < 0) return;
        bytes.resize(static_cast<std::size_t>(got));
        if (direction == toHost) {
            // The host's answers go to whoever sent last.
            joiner_ = from;
            joinerKnown_ = true;
        }
        const std::uint64_t number = taken_[direction]++;
        // The draw lies in [0, 1): a rate of 0 loses nothing, 1 loses everything.
        if (std::uniform_real_distribution<double>(0, 1)(random_) < lossRates_[direction]) {
            std::lock_guard lock(countsMutex_);
            ++counts_.lost[direction];
            return;
        }
        const double delay = std::uniform_real_distribution<double>(faults_.delayMs - faults_.jitterMs,
                                                                    faults_.delayMs + faults_.jitterMs)(random_);
        const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double, std::milli>(delay));
        // Sorted by due time, which is what reorders them; two due at the same instant are both
        // kept, first come first.
        held_.emplace(due, Datagram{direction, number, std::move(bytes)});
    }

    void sendWhatIsDue() {
        const auto now = Clock::now();
        while (!held_.empty() && held_.begin()->first <= now) {
            Datagram datagram = std::move(held_.begin()->second);
            held_.erase(held_.begin());
            if (datagram.direction == toHost)
                send(inside_, datagram.bytes.data(), datagram.bytes.size(), 0);
            else if (joinerKnown_)
                sendto(outside_, datagram.bytes.data(), datagram.bytes.size(), 0,
                       reinterpret_cast<const sockaddr*>(&joiner_), sizeof joiner_);
            std::lock_guard lock(countsMutex_);
            ++counts_.relayed[datagram.direction];
            counts_.bytes[datagram.direction] += datagram.bytes.size();
            auto& newest = newestSent_[datagram.direction];
            // Sent as 0, 2, 1, the last counts as overtaken, since 2 has already gone. The newest
            // then stays 2, and numbers missing through loss count for nothing.
            if (newest && datagram.number < *newest) ++counts_.overtaken[datagram.direction];
            newest = std::max(newest.value_or(0), datagram.number);
        }
    }

    PathFaults faults_;
    // Atomic because setLossRate() may change a rate while the relay reads it.
    std::array<std::atomic<double>, 2> lossRates_;
    std::mt19937 random_;
    int outside_ = -1, inside_ = -1;
    sockaddr_in joiner_{};
    bool joinerKnown_ = false;
    std::array<std::uint64_t, 2> taken_{};
    std::array<std::optional<std::uint64_t>, 2> newestSent_{};
    std::multimap<Clock::time_point, Datagram> held_;
    mutable std::mutex countsMutex_;
    Counts counts_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace net_run
