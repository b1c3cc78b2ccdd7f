// A transport for driving a host without a network: it hands over the events
// put in `events`, one a poll, and keeps what the host sends, each with the
// moment of a clock the test gives (0 without one). A peer let go is answered
// as ENet answers it, with its disconnection after what is queued, from no
// peer the host knows: a host that waits for it waits no longer.
#pragma once

#include <deque>
#include <optional>
#include <span>
#include <map>
#include <set>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace platform::net {

struct SentPacket {
    PeerId peer;
    int channel;
    std::vector<std::uint8_t> bytes;
    double atMs;
};

class ScriptedTransport final : public Transport {
public:
    explicit ScriptedTransport(const double* clockMs = nullptr) : clockMs_(clockMs) {}

    std::deque<TransportEvent> events;
    std::vector<SentPacket> sent;
    std::size_t sentWhenFlushed = 0;  // how many had been sent at the last flush

    std::optional<TransportEvent> poll(double) override {
        if (events.empty()) return std::nullopt;
        TransportEvent event = std::move(events.front());
        events.pop_front();
        return event;
    }
    void send(PeerId peer, int channel, bool, std::span<const std::uint8_t> data) override {
        sent.push_back({peer, channel, {data.begin(), data.end()}, clockMs_ ? *clockMs_ : 0});
    }
    void flush() override { sentWhenFlushed = sent.size(); }
    void disconnect(PeerId) override {
        TransportEvent gone;
        gone.kind = TransportEvent::Kind::disconnected;
        gone.peer = 0;
        events.push_back(gone);
    }
    int roundTripMs(PeerId) const override { return 0; }
    int silentMs(PeerId peer) const override {
        auto found = silence.find(peer);
        return found == silence.end() ? 0 : found->second;
    }
    std::uint16_t port() const override { return kDefaultPort; }

    std::map<PeerId, int> silence;  // how long a peer has been silent, when it has
    std::set<PeerId> behind;        // peers whose link holds a backlog (caughtUp)
    bool caughtUp(PeerId peer) const override { return !behind.contains(peer); }

    std::vector<SentPacket> framesTo(PeerId peer) const {
        std::vector<SentPacket> frames;
        for (const SentPacket& one : sent)
            if (one.peer == peer && one.channel == kFrameChannel) frames.push_back(one);
        return frames;
    }

private:
    const double* clockMs_;
};

}  // namespace platform::net
