// When the host sends its picture: a frame drawn before the game waits goes to
// every joiner, and out of the host, before the wait begins, so that a joiner
// sees it as the host's own window does rather than a wait later.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/net/host.h"
#include "platform/net/protocol.h"

namespace platform::net {
namespace {

struct Sent {
    PeerId peer;
    int channel;
    std::vector<std::uint8_t> bytes;
};

class RecordingTransport final : public Transport {
public:
    std::deque<TransportEvent> events;
    std::vector<Sent> sent;
    std::size_t sentWhenFlushed = 0;  // how many had been sent at the last flush

    std::optional<TransportEvent> poll(int) override {
        if (events.empty()) return std::nullopt;
        TransportEvent event = std::move(events.front());
        events.pop_front();
        return event;
    }
    void send(PeerId peer, int channel, bool, std::span<const std::uint8_t> data) override {
        sent.push_back({peer, channel, {data.begin(), data.end()}});
    }
    void flush() override { sentWhenFlushed = sent.size(); }
    void disconnect(PeerId) override {}
    int roundTripMs(PeerId) const override { return 0; }
    int silentMs(PeerId) const override { return 0; }
    std::uint16_t port() const override { return 1; }

    std::vector<std::vector<std::uint8_t>> framesTo(PeerId peer, std::size_t within) const {
        std::vector<std::vector<std::uint8_t>> frames;
        for (std::size_t i = 0; i < within; ++i)
            if (sent[i].peer == peer && sent[i].channel == kFrameChannel) frames.push_back(sent[i].bytes);
        return frames;
    }
};

// Notes, as each wait begins, what the transport had sent and flushed by then.
class WaitingBackend final : public Backend {
public:
    explicit WaitingBackend(const RecordingTransport& transport) : transport_(transport) {}
    void attach(const Screen&) override {}
    double nowMs() override { return now; }
    void sleepUntil(double deadlineMs) override {
        sentAtWait = transport_.sent.size();
        flushedAtWait = transport_.sentWhenFlushed;
        now = deadlineMs > now ? deadlineMs : now;
    }
    void polled() override {}
    void idle() override {}
    std::vector<KeyEvent> takeKeyEvents() override { return {}; }
    void sound(double, double, double) override {}
    double secondsSinceMidnight() override { return 0; }

    double now = 0;
    std::size_t sentAtWait = 0;
    std::size_t flushedAtWait = 0;

private:
    const RecordingTransport& transport_;
};

TEST(HostFrames, AFrameDrawnBeforeAWaitGoesToEveryJoinerBeforeTheWait) {
    auto owned = std::make_unique<RecordingTransport>();
    RecordingTransport& transport = *owned;
    WaitingBackend inner(transport);
    Screen screen;
    screen.mode = ScreenMode::graphics;
    auto host = makeHostBackend(inner, std::move(owned), {"AB12CD", false, false});
    host->attach(screen);
    for (PeerId peer : {1u, 2u}) {
        transport.events.push_back({TransportEvent::Kind::connected, peer, 0x0100007fu, 0, {}});
        transport.events.push_back({TransportEvent::Kind::received, peer, 0, kControlChannel, helloPacket(0, "AB12CD")});
    }
    host->sleepUntil(10);  // both are let in, and sent the picture at the next wait
    screen.pixels[40 * kScreenWidth + 100] = 15;
    ++screen.version;
    host->sleepUntil(20);  // a whole frame for the newcomers
    screen.pixels[199 * kScreenWidth + 319] = 40;
    ++screen.version;
    host->sleepUntil(30);  // and the changed rows after it

    for (PeerId peer : {1u, 2u}) {
        SCOPED_TRACE("joiner " + std::to_string(peer));
        const auto frames = transport.framesTo(peer, inner.sentAtWait);
        ASSERT_FALSE(frames.empty());
        Screen shown;
        std::optional<std::uint32_t> last;
        for (const auto& frame : frames) {
            bool applied = false;
            auto packet = readHostPacket(frame, shown, last, applied);
            ASSERT_TRUE(packet && applied);
            last = packet->frame;
        }
        EXPECT_EQ(shown.pixels, screen.pixels);
    }
    EXPECT_EQ(inner.flushedAtWait, inner.sentAtWait);
}

}  // namespace
}  // namespace platform::net
