// The host's handling of the second player's keys, on a transport that hands
// over whatever packets a test puts in it, all at once as a late burst would.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/net/host.h"
#include "net/scripted_transport.h"
#include "platform/net/protocol.h"

namespace {

using namespace platform;
using namespace platform::net;

// Its clock stands at 0 and it yields no key events of its own, so a key the test takes from the
// host can only have come through the transport.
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

// Leaves the event's kind at its default; the peer must be the one the connected event named, here
// 1.
TransportEvent fromJoiner(std::vector<std::uint8_t> packet) {
    TransportEvent event;
    event.peer = 1;
    event.channel = kControlChannel;
    event.data = std::move(packet);
    return event;
}

// Drops the releases and keeps the order of the presses.
std::vector<std::string> pressed(const std::vector<KeyEvent>& keys) {
    std::vector<std::string> codes;
    for (const auto& key : keys)
        if (key.pressed) codes.push_back(key.code);
    return codes;
}

TEST(HostKeys, AnUpRightAfterTheNamesEnterIsTheSecondPaddlesOnceTheMatchWantsIt) {
    auto owned = std::make_unique<ScriptedTransport>();
    // Moving the pointer into the host does not move the transport itself, so this reference can
    // still queue packets afterwards.
    std::deque<TransportEvent>& events = owned->events;
    TransportEvent connected;
    connected.kind = TransportEvent::Kind::connected;
    connected.peer = 1;
    events.push_back(connected);
    events.push_back(fromJoiner(helloPacket(0, "ABC234567")));
    StillBackend inner;
    auto host = makeHostBackend(inner, std::move(owned), {"ABC234567"});
    host->polled();
    host->inputWanted({true, false, RemoteInput::typing});

    // The name's last letter, its Enter and the serve's Up, come together.
    std::uint32_t sequence = 1;
    // The length 2 is needed: built from the pointer alone, the string would end at its leading
    // zero byte and be empty.
    for (const std::string& key : {std::string("o"), std::string("\r"), std::string("\0H", 2)}) {
        // Press and release each take their own number, so the three keys use 1 to 6.
        events.push_back(fromJoiner(keyPacket(sequence++, true, key)));
        events.push_back(fromJoiner(keyPacket(sequence++, false, key)));
    }
    host->polled();
    // Three presses came in but two come out: the Up stays behind while typing is wanted.
    EXPECT_EQ(pressed(host->takeKeyEvents()), (std::vector<std::string>{"o", "\r"}));
    host->inputWanted({});
    // No packet is queued after the burst, so the "8" below is the Up held since then, given as
    // the first of these two codes.
    host->inputWanted({false, false, RemoteInput::upDown, {"8", "2"}});
    host->polled();
    EXPECT_EQ(pressed(host->takeKeyEvents()), (std::vector<std::string>{"8"}));
}

}  // namespace
