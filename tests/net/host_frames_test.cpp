// When the host sends its picture: a frame drawn before the game waits goes to
// every joiner, flushed out of the host, within one display refresh, whole, so
// that a joiner sees it as the host's own window does; and no more often than
// a window can show, a picture drawn sooner after the last one being held back
// and sent when its interval has passed, in the middle of a long sleep too.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/net/host.h"
#include "net/scripted_transport.h"
#include "platform/net/protocol.h"

namespace platform::net {
namespace {

constexpr double kRefreshMs = 1000.0 / 60;
// Moments a sum apart may differ in their last bits.
constexpr double kRoundingMs = 1e-9;

// A virtual clock, which the host is given as its real one too; notes whether
// everything sent had been flushed as each wait began.
class WaitingBackend final : public Backend {
public:
    WaitingBackend(double& clockMs, const ScriptedTransport& transport) : clockMs_(clockMs), transport_(transport) {}
    void attach(const Screen&) override {}
    double nowMs() override { return clockMs_; }
    void sleepUntil(double deadlineMs) override {
        if (transport_.sentWhenFlushed != transport_.sent.size()) ++unflushedWaits;
        clockMs_ = std::max(clockMs_, deadlineMs);
    }
    void polled() override {}
    void idle() override {}
    std::vector<KeyEvent> takeKeyEvents() override { return {}; }
    void sound(double, double, double) override {}
    double secondsSinceMidnight() override { return 0; }

    int unflushedWaits = 0;

private:
    double& clockMs_;
    const ScriptedTransport& transport_;
};

struct Drawn {
    double atMs;
    decltype(Screen::pixels) pixels;
};

class HostFrames : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<ScriptedTransport>(&clockMs_);
        transport_ = owned.get();
        inner_ = std::make_unique<WaitingBackend>(clockMs_, *transport_);
        screen_.mode = ScreenMode::graphics;
        host_ = makeHostBackend(*inner_, std::move(owned), {"AB23CDEFG", InnerClock::real, NoteRecord::titleOnly, [this] { return clockMs_; }});
        host_->attach(screen_);
        for (PeerId peer : kJoiners) {
            transport_->events.push_back({TransportEvent::Kind::connected, peer, 0x0100007fu, 0, {}});
            transport_->events.push_back(
                {TransportEvent::Kind::received, peer, 0, kControlChannel, helloPacket(0, "AB23CDEFG")});
        }
        host_->sleepUntil(10);  // both are let in, and sent the picture at the next wait
    }

    void draw(int index) {
        screen_.pixels[index] = static_cast<std::uint8_t>(drawn_.size() + 1);
        ++screen_.version;
        drawn_.push_back({clockMs_, screen_.pixels});
    }

    // Which picture drawn a joiner shows at a moment, from the frames it was
    // sent by then; -1 for none of them (nothing yet, or a picture torn).
    int shownBy(PeerId peer, double atMs) const {
        Screen shown;
        std::optional<std::uint32_t> last;
        for (const SentPacket& frame : transport_->framesTo(peer)) {
            if (frame.atMs > atMs + kRoundingMs) break;
            auto packet = readHostPacket(frame.bytes);
            if (!packet || applyFrame(*packet, shown, last) != FrameApplied::yes) return -1;
            last = packet->frame;
        }
        for (std::size_t i = 0; i < drawn_.size(); ++i)
            if (drawn_[i].pixels == shown.pixels) return static_cast<int>(i);
        return -1;
    }

    static constexpr PeerId kJoiners[] = {1u, 2u};
    double clockMs_ = 0;
    ScriptedTransport* transport_ = nullptr;
    std::unique_ptr<WaitingBackend> inner_;
    Screen screen_;
    std::unique_ptr<Backend> host_;
    std::vector<Drawn> drawn_;
};

TEST_F(HostFrames, APictureDrawnBeforeAWaitReachesEveryJoinerWithinARefreshWhole) {
    // A match's frames, 10 ms each, then a pause: more pictures than a refresh shows.
    for (int frame = 0; frame < 12; ++frame) {
        draw(frame * 641 % (kScreenWidth * kScreenHeight));
        host_->sleepUntil(clockMs_ + 10);
    }
    host_->sleepUntil(clockMs_ + 100);

    for (PeerId peer : kJoiners) {
        SCOPED_TRACE("joiner " + std::to_string(peer));
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i));
            EXPECT_GE(shownBy(peer, drawn_[i].atMs + kRefreshMs), static_cast<int>(i));
        }
        const auto frames = transport_->framesTo(peer);
        for (std::size_t i = 1; i < frames.size(); ++i) 
            EXPECT_GE(frames[i].atMs - frames[i - 1].atMs, kRefreshMs - kRoundingMs);
        EXPECT_LT(frames.size(), drawn_.size());
    }
    EXPECT_EQ(inner_->unflushedWaits, 0);
}

TEST_F(HostFrames, APictureHeldBackGoesWhenDueInTheMiddleOfALongSleep) {
    draw(40 * kScreenWidth + 100);
    host_->sleepUntil(20);  // a whole frame for the newcomers, at once
    draw(199 * kScreenWidth + 319);
    host_->sleepUntil(1020);  // too soon after it, so held back until 10 ms + a refresh

    for (PeerId peer : kJoiners) {
        SCOPED_TRACE("joiner " + std::to_string(peer));
        const auto frames = transport_->framesTo(peer);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_DOUBLE_EQ(frames[0].atMs, 10);
        EXPECT_DOUBLE_EQ(frames[1].atMs, 10 + kRefreshMs);
        EXPECT_EQ(shownBy(peer, 10 + kRefreshMs), 1);
    }
    EXPECT_EQ(clockMs_, 1020);
    EXPECT_EQ(inner_->unflushedWaits, 0);
}

}  // namespace
}  // namespace platform::net
