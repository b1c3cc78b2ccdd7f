// The host's frames for its joiners (frame_sender.h). No whole frame goes on
// a timer: every delta is made against a picture the joiner holds, so no
// error can build up that a periodic keyframe would mend.
#include "platform/net/frame_sender.h"

#include <algorithm>

namespace platform::net {
namespace {

constexpr double kHistoryMs = kKeptFrames * kFrameIntervalMs;
// The newest picture goes again after this many round trips and a frame
// interval without its acknowledgement: late enough that an acknowledgement
// merely on its way seldom brings a second copy.
constexpr double kAgainAfterRoundTrips = 1.25;

}  // namespace

FrameSender::FrameSender(const std::unique_ptr<NetLog>& log) : log_(log), history_(kKeptFrames) {}
FrameSender::~FrameSender() = default;

void FrameSender::acknowledged(PeerId peer, std::uint32_t frame, double nowMs) {
    auto found = joiners_.find(peer);
    // A number never sent to it is not believed.
    if (found == joiners_.end() || frame > found->second.newestSent) return;
    Joiner& joiner = found->second;
    if (joiner.acknowledged && frame <= *joiner.acknowledged) return;
    joiner.acknowledged = frame;
    joiner.heardMs = nowMs;
    const Kept& slot = history_[frame % kKeptFrames];
    if (slot.number == frame) joiner.roundTripMs += (nowMs - slot.sentMs - joiner.roundTripMs) / 8;
}

bool FrameSender::pictureChanged() const {
    const Screen* sent = kept(frame_);
    return !sent || screen_->version != sent->version || screen_->mode != sent->mode;
}

const Screen* FrameSender::kept(std::uint32_t number) const {
    const Kept& slot = history_[number % kKeptFrames];
    return number != 0 && slot.number == number ? slot.screen.get() : nullptr;
}

// The newest frame the joiner acknowledged, unless a whole one sent since is
// still on its way; a base of another mode than the picture's is no base.
std::optional<std::uint32_t> FrameSender::baseFor(const Joiner& joiner, double nowMs) const {
    auto usable = [this](std::optional<std::uint32_t> number) {
        const Screen* base = number ? kept(*number) : nullptr;
        return base && base->mode == screen_->mode ? number : std::nullopt;
    };
    const auto acknowledged = usable(joiner.acknowledged);
    const auto whole = nowMs - joiner.wholeMs < kWholeAgainMs ? usable(joiner.whole) : std::nullopt;
    if (acknowledged && (!whole || *acknowledged >= *whole)) return acknowledged;
    return whole ? whole : acknowledged;
}

// A copy a refresh after a delta makes a lost datagram cost a refresh rather
// than the time to the next change; a whole frame goes again by its own rule.
bool FrameSender::owed(PeerId peer, const Joiner& joiner, double nowMs) const {
    if (!caughtUp_(peer)) return false;
    if (!baseFor(joiner, nowMs)) return true;
    if (pictureChanged()) return false;
    // Skipped while its link had not caught up.
    if (joiner.newestSent != frame_) return true;
    if (joiner.acknowledged && *joiner.acknowledged >= joiner.newestSent) return false;
    const double since = nowMs - joiner.newestSentMs;
    if (joiner.copies == 0 && joiner.whole != frame_) return since >= kFrameIntervalMs;
    return since >= kAgainAfterRoundTrips * joiner.roundTripMs + kFrameIntervalMs;
}

bool FrameSender::owedAtOnce(std::span<const PeerId> seated, double nowMs) const {
    if (!screen_) return false;
    return std::any_of(seated.begin(), seated.end(), [&](PeerId peer) {
        auto found = joiners_.find(peer);
        return found == joiners_.end() ? caughtUp_(peer) : owed(peer, found->second, nowMs);
    });
}

bool FrameSender::keepingUp(PeerId peer, double nowMs) const {
    auto found = joiners_.find(peer);
    if (found == joiners_.end()) return true;
    const Joiner& joiner = found->second;
    const bool behind = joiner.newestSent > joiner.acknowledged.value_or(0);
    return !behind || nowMs - joiner.heardMs < kHistoryMs;
}

void FrameSender::seatedAre(std::span<const PeerId> seated, double nowMs) {
    std::erase_if(joiners_, [&](const auto& entry) {
        return std::find(seated.begin(), seated.end(), entry.first) == seated.end();
    });
    for (PeerId peer : seated)
        if (!joiners_.contains(peer)) joiners_[peer].heardMs = nowMs;
}

const std::vector<std::vector<std::uint8_t>>& FrameSender::datagramsFor(std::optional<std::uint32_t> base) {
    for (const auto& [madeFor, datagrams] : packets_)
        if (madeFor == base) return datagrams;
    auto packet = encoder_.encode(frame_, *screen_, base ? kept(*base) : nullptr, base.value_or(0));
    packets_.emplace_back(base, frameDatagrams(packet));
    return packets_.back().second;
}

void FrameSender::keep(double nowMs) {
    Kept& slot = history_[frame_ % kKeptFrames];
    if (!slot.screen) slot.screen = std::make_unique<Screen>();
    *slot.screen = *screen_;
    slot.number = frame_;
    slot.sentMs = nowMs;
}

void FrameSender::sendTo(PeerId peer, std::optional<std::uint32_t> base, double nowMs) {
    Joiner& joiner = joiners_[peer];
    if (!base) {
        joiner.whole = frame_;
        joiner.wholeMs = nowMs;
    }
    joiner.copies = joiner.newestSent == frame_ ? joiner.copies + 1 : 0;
    joiner.newestSent = frame_;
    joiner.newestSentMs = nowMs;
    for (const auto& datagram : datagramsFor(base)) out_.push_back({peer, datagram});
}

const std::vector<FrameSender::Outgoing>& FrameSender::next(double nowMs, bool atOnce,
                                                            std::span<const PeerId> seated) {
    out_.clear();
    if (!screen_) return out_;
    seatedAre(seated, nowMs);
    packets_.clear();
    packets_.reserve(seated.size());  // the spans handed out point into it
    const bool changed = pictureChanged();
    if (!changed) {
        // The picture sent last, again, to those it is owed, as the same frame.
        for (PeerId peer : seated)
            if (owed(peer, joiners_[peer], nowMs)) sendTo(peer, baseFor(joiners_[peer], nowMs), nowMs);
        return out_;
    }
    if (!owedAtOnce(seated, nowMs) && !atOnce && nowMs < dueMs()) return out_;
    // Each joiner's base is chosen before this frame takes a slot of the history.
    std::vector<std::pair<PeerId, std::optional<std::uint32_t>>> bases;
    for (PeerId peer : seated)
        if (caughtUp_(peer)) bases.emplace_back(peer, baseFor(joiners_[peer], nowMs));
    ++frame_;
    noteIn(log_, "frame-sent", frame_);
    for (const auto& [peer, base] : bases) sendTo(peer, base, nowMs);
    keep(nowMs);
    sentAny_ = true;
    sentMs_ = nowMs;
    return out_;
}

}  // namespace platform::net
