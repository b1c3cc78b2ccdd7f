// The host's two doors behind one Transport (host_doors.h).
#include "platform/net/host_doors.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/net/udp_door.h"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// Tries at a number free for both, when 0 was asked: the system's pick for
// TCP is taken on UDP too only now and then.
constexpr int kPortTries = 32;
// The longest single wait, so that the TCP side keeps its clock (pings,
// unfinished links) while the host waits long.
constexpr double kLongestWaitMs = 100;

class BothDoors final : public HostDoors {
public:
    BothDoors(std::shared_ptr<LinkCount> count, UdpDoor udp, std::unique_ptr<WebDoor> web)
        : count_(std::move(count)), udp_(std::move(udp)), web_(std::move(web)) {}

    std::optional<TransportEvent> poll(double timeoutMs) override {
        const auto until = Clock::now() + std::chrono::duration<double, std::milli>(std::max(0.0, timeoutMs));
        for (;;) {
            if (auto event = udp_.transport->poll(0)) return event;
            if (web_)
                if (auto event = web_->poll(0)) return event;
            const double left = std::chrono::duration<double, std::milli>(until - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            waitForEither(std::min(left, kLongestWaitMs));
        }
    }
    void send(PeerId peer, int channel, bool reliable, std::span<const std::uint8_t> data) override {
        doorOf(peer).send(peer, channel, reliable, data);
    }
    void flush() override {
        udp_.transport->flush();
        if (web_) web_->flush();
    }
    void disconnect(PeerId peer) override { doorOf(peer).disconnect(peer); }
    int roundTripMs(PeerId peer) const override { return doorOf(peer).roundTripMs(peer); }
    int silentMs(PeerId peer) const override { return doorOf(peer).silentMs(peer); }
    std::uint16_t port() const override { return udp_.transport->port(); }
    bool caughtUp(PeerId peer) const override { return doorOf(peer).caughtUp(peer); }

    bool browserDoorOpen() const override { return web_ != nullptr; }
    void acceptName(std::string_view name) override {
        if (web_) web_->acceptName(name);
    }
    std::vector<std::string> acceptedNames() const override { return web_ ? web_->acceptedNames() : std::vector<std::string>{}; }

private:
    Transport& doorOf(PeerId peer) const {
        if (web_ && (peer & kWebPeerBit)) return *web_;
        return *udp_.transport;
    }

    void waitForEither(double ms) {
        waits_.clear();
#ifdef _WIN32
        // WSAPoll, whose wait is in whole milliseconds: rounded up, so that a
        // wait short of one does not return at once and spin. A datagram
        // ends it as soon as it comes, as ppoll does.
        waits_.push_back({static_cast<SOCKET>(udp_.socket), POLLIN, 0});
        if (web_) web_->addWaits(waits_);
        WSAPoll(waits_.data(), static_cast<ULONG>(waits_.size()), static_cast<INT>(std::ceil(ms)));
#else
        waits_.push_back({static_cast<int>(udp_.socket), POLLIN, 0});
        if (web_) web_->addWaits(waits_);
        const auto ns = static_cast<long long>(ms * 1e6);
        const timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        ppoll(waits_.data(), waits_.size(), &wait, nullptr);
#endif
    }

    std::shared_ptr<LinkCount> count_;
    UdpDoor udp_;
    std::unique_ptr<WebDoor> web_;
    std::vector<pollfd> waits_;
};

}  // namespace

std::unique_ptr<HostDoors> openHostDoors(std::uint16_t port, std::size_t links, std::size_t perAddress,
                                         WebDoorOptions web, std::string& error, std::string& note) {
    auto count = std::make_shared<LinkCount>(links, perAddress);
    if (port == 0) {
        for (int i = 0; i < kPortTries; ++i) {
            std::string tcpError;
            auto tcp = openWebDoor(0, count, web, tcpError);
            if (!tcp) break;
            std::string udpError;
            UdpDoor udp = openUdpDoor(tcp->port(), count, udpError);
            if (udp.transport) return std::make_unique<BothDoors>(count, std::move(udp), std::move(tcp));
        }
    }
    UdpDoor udp = openUdpDoor(port, count, error);
    if (!udp.transport) return nullptr;
    std::string tcpError;
    auto tcp = openWebDoor(udp.transport->port(), count, std::move(web), tcpError);
    if (!tcp) note = tcpError + "; browsers cannot join, native joiners can";
    return std::make_unique<BothDoors>(count, std::move(udp), std::move(tcp));
}

}  // namespace platform::net
