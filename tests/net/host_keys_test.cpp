// The host's handling of the second player's keys, on a transport that hands
// over whatever packets a test puts in it, all at once as a late burst would.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/net/host.h"
#include "platform/net/protocol.h"

namespace {

using namespace platform;
using namespace platform::net;

class QueuedTransport final : public Transport {
public:
    explicit QueuedTransport(std::deque<TransportEvent>& events) : events_(events) {}
    std::optional<TransportEvent> poll(int) override {
        if (events_.empty()) return std::nullopt;
        TransportEvent event = std::move(events_.front());
        events_.pop_front();
        return event;
    }
    void send(PeerId, int, bool, std::span<const std::uint8_t>) override {}
    void flush() override {}
    void disconnect(PeerId) override {}
    int roundTripMs(PeerId) const override { return 0; }
    int silentMs(PeerId) const override { return 0; }
    std::uint16_t port() const override { return kDefaultPort; }

private:
    std::deque<TransportEvent>& events_;
};

class StillBackend final : public Backend {
public:
    void attach(const Screen&) override {}
    double nowMs() override { return 0; }
    void sleepUntil(double) override {}
    void polled() override {}
    void idle() override {}
    std::vector<KeyEvent> takeKeyEvents() override { return {}; }
    void sound(double, double, double) override {}
    double secondsSinceMidnight() override { return 0; }
};

TransportEvent fromJoiner(std::vector<std::uint8_t> packet) {
    TransportEvent event;
    event.peer = 1;
    event.channel = kControlChannel;
    event.data = std::move(packet);
    return event;
}

std::vector<std::string> pressed(const std::vector<KeyEvent>& keys) {
    std::vector<std::string> codes;
    for (const auto& key : keys)
        if (key.pressed) codes.push_back(key.code);
    return codes;
}

TEST(HostKeys, AnUpRightAfterTheNamesEnterIsTheSecondPaddlesOnceTheMatchWantsIt) {
    std::deque<TransportEvent> events;
    TransportEvent connected;
    connected.kind = TransportEvent::Kind::connected;
    connected.peer = 1;
    events.push_back(connected);
    events.push_back(fromJoiner(helloPacket(0, "ABC123")));
    StillBackend inner;
    auto host = makeHostBackend(inner, std::make_unique<QueuedTransport>(events), {"ABC123"});
    host->polled();
    host->inputWanted({true, false, RemoteInput::typing});

    // The name's last letter, its Enter and the serve's Up, come together.
    std::uint32_t sequence = 1;
    for (const std::string& key : {std::string("o"), std::string("\r"), std::string("\0H", 2)}) {
        events.push_back(fromJoiner(keyPacket(sequence++, true, key)));
        events.push_back(fromJoiner(keyPacket(sequence++, false, key)));
    }
    host->polled();
    EXPECT_EQ(pressed(host->takeKeyEvents()), (std::vector<std::string>{"o", "\r"}));
    host->inputWanted({});
    host->inputWanted({false, false, RemoteInput::paddle});
    host->polled();
    EXPECT_EQ(pressed(host->takeKeyEvents()), (std::vector<std::string>{"8"}));
}

}  // namespace
