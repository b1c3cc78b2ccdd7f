// The joiner's side of the host's frames (joiner_frames.h).
#include "platform/net/joiner_frames.h"

namespace platform::net {

JoinerFrames::JoinerFrames() : kept_(kKept) {}

const Screen* JoinerFrames::kept(std::uint32_t number) const {
    const Kept& slot = kept_[number % kKept];
    return slot.screen && slot.number == number ? slot.screen.get() : nullptr;
}

bool JoinerFrames::show(const HostPacket& frame, Screen& screen) {
    if (shown_ && frame.frame <= *shown_) return false;
    if (applyFrame(frame, screen, frame.keyframe ? nullptr : kept(frame.base)) != FrameApplied::yes) return false;
    shown_ = frame.frame;
    Kept& slot = kept_[frame.frame % kKept];
    if (!slot.screen) slot.screen = std::make_unique<Screen>();
    *slot.screen = screen;
    slot.number = frame.frame;
    return true;
}

}  // namespace platform::net
