// The host's frames for its joiners (frame_sender.h).
#include "platform/net/frame_sender.h"

namespace platform::net {
namespace {

constexpr double kKeyframeEveryMs = 2000;

}  // namespace

std::optional<std::span<const std::uint8_t>> FrameSender::next(double nowMs, bool atOnce) {
    if (!screen_) return std::nullopt;
    const bool wanted = keyframeWanted_ || !haveSent_;
    if (!wanted && !atOnce && nowMs < dueMs()) return std::nullopt;
    const bool keyframe = wanted || nowMs - keyframeMs_ >= kKeyframeEveryMs;
    if (!keyframe && !pictureChanged()) return std::nullopt;
    noteIn(log_, "frame-sent", frame_ + 1);
    auto packet = encoder_.encode(++frame_, *screen_, keyframe ? nullptr : sent_.get());
    if (keyframe) keyframeMs_ = nowMs;
    keyframeWanted_ = false;
    sentMs_ = nowMs;
    *sent_ = *screen_;
    haveSent_ = true;
    return packet;
}

}  // namespace platform::net
