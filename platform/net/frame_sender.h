// The host's frames for its joiners: which picture goes when, and to each
// joiner as the rows that differ from a frame that joiner acknowledged, so
// that a frame lost or late costs that joiner one frame and nobody else
// anything. A newcomer's first frame goes at once, any other waits until a
// display refresh has passed since the one before, and an unchanged picture
// is not sent again. A joiner that holds no frame the host still keeps is
// sent a whole one, again every kWholeAgainMs until it acknowledges one, and
// meanwhile the rows that differ from the newest whole one it was sent. A
// joiner that has not acknowledged the newest picture a refresh after it went
// is sent it once more, and again each round trip without an
// acknowledgement, against what it acknowledged: a frame lost when the
// picture changes seldom, or stops, would otherwise stand until the next
// change.
// Each frame is made once for every joiner with the same base, and goes in
// pieces when it is longer than a datagram (frameDatagrams). A joiner whose
// link has not caught up (a stream's backlog) is sent nothing until it has,
// and then the newest picture against what it acknowledged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/net/joiner_frames.h"
#include "platform/net/net_log.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"
#include "platform/screen.h"

namespace platform::net {

// The joiners are sent at most one frame in this long: a 60 Hz display's refresh.
inline constexpr double kFrameIntervalMs = 1000.0 / 60;
// The frames kept as bases: half a second of them at one a refresh. A joiner
// whose acknowledgements have not come for that long is sent a whole frame.
// The joiner keeps as many (joiner_frames.h).
inline constexpr std::size_t kKeptFrames = JoinerFrames::kKept;
// A whole frame not acknowledged by then goes again: a screen change's
// keyframe is some 13 datagrams, of which one lost in 20 loses half of them,
// and a round trip is longer than this on most links that lose that many.
inline constexpr double kWholeAgainMs = 3 * kFrameIntervalMs;

class FrameSender {
public:
    struct Outgoing {
        PeerId peer;
        std::span<const std::uint8_t> packet;
    };

    explicit FrameSender(const std::unique_ptr<NetLog>& log);
    ~FrameSender();

    // Tells whether a joiner's link has taken all that was sent it (Transport::caughtUp).
    void caughtUpIs(std::function<bool(PeerId)> caughtUp) { caughtUp_ = std::move(caughtUp); }

    void attach(const Screen& screen) { screen_ = &screen; }
    bool attached() const { return screen_ != nullptr; }

    // No one is there to be sent the picture: whoever comes next is a newcomer.
    void nobodyWatches() { joiners_.clear(); }
    void acknowledged(PeerId peer, std::uint32_t frame, double nowMs);

    // A frame is owed now, whatever the interval: a newcomer's first, a
    // whole one again for a joiner that holds nothing kept, or the newest
    // picture again for one that has not acknowledged it in a round trip.
    bool owedAtOnce(std::span<const PeerId> seated, double nowMs) const;
    // A changed picture that waits for its interval to pass.
    bool held() const { return screen_ && sentAny_ && pictureChanged(); }
    double dueMs() const { return sentMs_ + kFrameIntervalMs; }
    double sentMs() const { return sentMs_; }
    // Whether the joiner takes what it is sent: frames to it have gone
    // unacknowledged for less than the history's length. One that does not
    // is sent no tones, which it would play late.
    bool keepingUp(PeerId peer, double nowMs) const;

    // The frame for each of the seated joiners at `nowMs`, if one goes then
    // (with `atOnce`, without waiting for its interval); valid until the next call.
    const std::vector<Outgoing>& next(double nowMs, bool atOnce, std::span<const PeerId> seated);

private:
    struct Joiner {
        std::optional<std::uint32_t> acknowledged;
        std::optional<std::uint32_t> whole;  // the newest whole frame it was sent
        double wholeMs = -1e9;
        double heardMs = 0;  // its newest acknowledgement, or its arrival
        std::uint32_t newestSent = 0;  // 0: a newcomer
        double newestSentMs = 0;
        int copies = 0;  // of the newest frame, sent after it
        double roundTripMs = kFirstRoundTripMs;  // from the acknowledgements, smoothed
    };
    struct Kept {
        std::uint32_t number = 0;  // 0: empty
        double sentMs = 0;
        std::unique_ptr<Screen> screen;
    };
    // What a joiner's round trip is taken to be until its acknowledgements tell.
    static constexpr double kFirstRoundTripMs = 100;

    bool pictureChanged() const;
    const Screen* kept(std::uint32_t number) const;
    std::optional<std::uint32_t> baseFor(const Joiner& joiner, double nowMs) const;
    bool owed(PeerId peer, const Joiner& joiner, double nowMs) const;
    void sendTo(PeerId peer, std::optional<std::uint32_t> base, double nowMs);
    const std::vector<std::vector<std::uint8_t>>& datagramsFor(std::optional<std::uint32_t> base);
    void keep(double nowMs);
    void seatedAre(std::span<const PeerId> seated, double nowMs);

    const std::unique_ptr<NetLog>& log_;
    const Screen* screen_ = nullptr;
    std::vector<Kept> history_;  // frame n at n % kKeptFrames
    std::map<PeerId, Joiner> joiners_;
    FrameEncoder encoder_;
    std::uint32_t frame_ = 0;
    bool sentAny_ = false;
    double sentMs_ = -1e9;
    std::function<bool(PeerId)> caughtUp_ = [](PeerId) { return true; };
    // This frame's datagrams, for each base (nothing: whole).
    std::vector<std::pair<std::optional<std::uint32_t>, std::vector<std::vector<std::uint8_t>>>> packets_;
    std::vector<Outgoing> out_;
};

}  // namespace platform::net
