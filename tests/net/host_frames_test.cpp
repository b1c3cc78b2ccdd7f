// When the host sends its picture: a frame drawn before the game waits goes to
// every joiner, flushed out of the host, within one display refresh, whole, so
// that a joiner sees it as the host's own window does; and no more often than
// a window can show, a picture drawn sooner after the last one being held back
// and sent when its interval has passed, in the middle of a long sleep too.
// Each joiner's frames are made against a frame it acknowledged, so that one
// joiner's losses cost the others nothing, and within the history's bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "platform/net/frame_sender.h"
#include "platform/net/host.h"
#include "platform/net/joiner_frames.h"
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
        JoinerFrames frames;
        FramePieces pieces;
        for (const SentPacket& datagram : transport_->framesTo(peer)) {
            if (datagram.atMs > atMs + kRoundingMs) break;
            auto packet = readHostPacket(datagram.bytes);
            if (!packet) return -1;
            if (packet->kind != HostKind::piece) {
                if (!frames.show(*packet, shown)) return -1;
                continue;
            }
            const auto whole = pieces.take(*packet);
            auto frame = whole ? readHostPacket(*whole) : std::nullopt;
            if (whole && (!frame || !frames.show(*frame, shown))) return -1;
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

// The host's frames for the joiners on a path that loses some: each joiner
// takes what `takes` says of a frame's index among those sent to it, and
// acknowledges what it showed, heard by the host at its next wait.
struct Taken {
    std::size_t sent = 0;
    JoinerFrames frames;
    FramePieces pieces;
    std::set<std::uint32_t> lostPieces;  // frames of which a piece was lost
    Screen shown;
};

class HostBases : public HostFrames {
protected:
    // Draws and waits `count` match frames of 20 ms, each joiner taking the
    // frames `takes` lets through and acknowledging them.
    void play(int count, const std::function<bool(PeerId, std::size_t)>& takes) {
        for (int frame = 0; frame < count; ++frame) {
            draw((frame * 997 + 13) % (kScreenWidth * kScreenHeight));
            host_->sleepUntil(clockMs_ + 20);
            for (PeerId peer : kJoiners) deliver(peer, takes);
        }
    }

    void deliver(PeerId peer, const std::function<bool(PeerId, std::size_t)>& takes) {
        Taken& joiner = taken_[peer];
        const auto frames = transport_->framesTo(peer);
        for (; joiner.sent < frames.size(); ++joiner.sent) {
            const auto& bytes = bytes_[peer].emplace_back(frames[joiner.sent].bytes);
            auto packet = readHostPacket(bytes);
            ASSERT_TRUE(packet);
            // A frame in pieces is taken with its last piece, and lost with any other.
            if (packet->kind == HostKind::piece) {
                auto whole = joiner.pieces.take(*packet);
                if (!takes(peer, joiner.sent)) joiner.lostPieces.insert(packet->frame);
                if (!whole) continue;
                packet = readHostPacket(bytes_[peer].emplace_back(std::move(*whole)));
                ASSERT_TRUE(packet && packet->kind == HostKind::frame);
                packets_[peer].push_back(*packet);
                if (joiner.lostPieces.contains(packet->frame) || !joiner.frames.show(*packet, joiner.shown)) continue;
                transport_->events.push_back({TransportEvent::Kind::received, peer, 0, kFrameChannel,
                                              acknowledgementPacket(packet->frame)});
                continue;
            }
            packets_[peer].push_back(*packet);
            if (!takes(peer, joiner.sent) || !joiner.frames.show(*packet, joiner.shown)) continue;
            transport_->events.push_back({TransportEvent::Kind::received, peer, 0, kFrameChannel,
                                          acknowledgementPacket(packet->frame)});
        }
    }

    std::map<PeerId, Taken> taken_;
    // Each joiner's frames as read, whose rows point into bytes_.
    std::map<PeerId, std::vector<HostPacket>> packets_;
    std::map<PeerId, std::deque<std::vector<std::uint8_t>>> bytes_;
};

TEST_F(HostBases, AJoinersDeltaIsMadeAgainstAFrameItAcknowledged) {
    // Joiner 1 loses every third frame; joiner 2 takes them all.
    play(30, [](PeerId peer, std::size_t index) { return peer == 2 || index % 3 != 1; });
    for (PeerId peer : kJoiners) {
        SCOPED_TRACE("joiner " + std::to_string(peer));
        std::set<std::uint32_t> acknowledged;
        for (std::size_t i = 0; i < packets_[peer].size(); ++i) {
            const HostPacket& frame = packets_[peer][i];
            if (i > 0) {
                ASSERT_FALSE(frame.keyframe) << "frame " << frame.frame;
                EXPECT_TRUE(acknowledged.contains(frame.base)) << "frame " << frame.frame << " on " << frame.base;
            }
            if (peer == 2 || i % 3 != 1) acknowledged.insert(frame.frame);
        }
        // What it took shows the host's newest picture.
        EXPECT_EQ(taken_[peer].shown.pixels, drawn_.back().pixels);
    }
}

TEST_F(HostBases, OneJoinersLostFramesNeverSendTheOthersAWholeOne) {
    // Joiner 1 takes nothing for a while: its acknowledgement grows older
    // than the history, and it is sent whole frames; joiner 2 never is.
    play(60, [](PeerId peer, std::size_t index) { return peer == 2 || index < 3 || index > 50; });
    auto wholes = [this](PeerId peer) {
        return std::count_if(packets_[peer].begin(), packets_[peer].end(),
                             [](const HostPacket& frame) { return frame.keyframe; });
    };
    EXPECT_GE(wholes(1), 2);
    EXPECT_EQ(wholes(2), 1);  // the first
    EXPECT_EQ(taken_[2].shown.pixels, drawn_.back().pixels);
    EXPECT_EQ(taken_[1].shown.pixels, drawn_.back().pixels);
}

TEST_F(HostBases, AFrameOlderThanTheOneOnScreenNeverShows) {
    play(4, [](PeerId, std::size_t) { return true; });
    const auto& frames = packets_[1];
    ASSERT_GE(frames.size(), 4u);
    // A joiner given the newest, then the ones before it, late.
    JoinerFrames joiner;
    Screen shown;
    ASSERT_TRUE(joiner.show(frames[0], shown));
    Screen onBase0 = shown;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) ASSERT_TRUE(joiner.show(frames[i], shown));
    const Screen newest = shown;
    EXPECT_FALSE(joiner.show(frames[1], shown));
    EXPECT_FALSE(joiner.show(frames[0], shown));
    EXPECT_EQ(shown.pixels, newest.pixels);
    EXPECT_NE(onBase0.pixels, newest.pixels);
    EXPECT_EQ(joiner.shown(), frames[frames.size() - 2].frame);
}

TEST_F(HostBases, ABaseOlderThanTheHistoryIsNeverUsed) {
    // Both joiners acknowledge the first frame only; the host goes on making
    // deltas against it until it leaves the history, then sends a whole one.
    play(static_cast<int>(kKeptFrames) + 10, [](PeerId, std::size_t index) { return index == 0; });
    for (PeerId peer : kJoiners) {
        SCOPED_TRACE("joiner " + std::to_string(peer));
        const auto& frames = packets_[peer];
        ASSERT_GT(frames.size(), kKeptFrames + 1);
        const std::uint32_t first = frames[0].frame;
        for (const HostPacket& frame : frames) {
            if (frame.keyframe) continue;
            EXPECT_LE(frame.frame - frame.base, kKeptFrames) << "frame " << frame.frame << " on " << frame.base;
        }
        EXPECT_FALSE(frames[kKeptFrames].keyframe);
        EXPECT_EQ(frames[kKeptFrames].base, first);
        EXPECT_TRUE(frames[kKeptFrames + 1].keyframe);
    }
}

// The picture stops changing just after a frame to joiner 1 was lost: it is
// sent that picture again, against what it took, until it acknowledges it;
// joiner 2, which took it, is sent one copy at most (its acknowledgement
// comes after a refresh), as a delta.
TEST_F(HostBases, TheNewestPictureLostGoesAgainToThatJoinerAlone) {
    play(10, [](PeerId peer, std::size_t index) { return peer == 2 || index < 9; });
    const std::size_t toSecond = transport_->framesTo(2).size();
    ASSERT_NE(taken_[1].shown.pixels, drawn_.back().pixels);
    for (int wait = 0; wait < 20; ++wait) {
        host_->sleepUntil(clockMs_ + 20);
        for (PeerId peer : kJoiners) deliver(peer, [](PeerId, std::size_t) { return true; });
    }
    EXPECT_EQ(taken_[1].shown.pixels, drawn_.back().pixels);
    EXPECT_FALSE(packets_[1].back().keyframe);
    EXPECT_LE(transport_->framesTo(2).size(), toSecond + 1);
    EXPECT_FALSE(packets_[2].back().keyframe);
}

// A joiner whose link holds a backlog (a slow phone's socket) is sent no
// frame and no tone until it has caught up, and then the newest picture
// alone, against what it acknowledged; the other joiner meanwhile gets every
// frame as before.
TEST_F(HostBases, AJoinerBehindIsSentNothingUntilItCatchesUpThenTheNewestPicture) {
    play(5, [](PeerId, std::size_t) { return true; });
    const std::size_t toFirst = transport_->framesTo(1).size(), toSecond = transport_->framesTo(2).size();
    const std::uint32_t acknowledged = packets_[1].back().frame;
    transport_->behind.insert(1);
    const std::size_t sentBefore = transport_->sent.size();
    host_->sound(clockMs_, 50, 440);
    play(10, [](PeerId, std::size_t) { return true; });
    EXPECT_EQ(transport_->framesTo(1).size(), toFirst);
    EXPECT_GT(transport_->framesTo(2).size(), toSecond + 5);
    for (std::size_t i = sentBefore; i < transport_->sent.size(); ++i) EXPECT_NE(transport_->sent[i].peer, 1u) << i;

    transport_->behind.erase(1);
    host_->sleepUntil(clockMs_ + 20);
    deliver(1, [](PeerId, std::size_t) { return true; });
    ASSERT_EQ(transport_->framesTo(1).size(), toFirst + 1);
    EXPECT_FALSE(packets_[1].back().keyframe);
    EXPECT_EQ(packets_[1].back().base, acknowledged);
    EXPECT_EQ(taken_[1].shown.pixels, drawn_.back().pixels);
}

}  // namespace
}  // namespace platform::net
