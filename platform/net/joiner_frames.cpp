// The joiner's side of the host's frames (joiner_frames.h).
#include "platform/net/joiner_frames.h"

#include <algorithm>

namespace platform::net {

// All kKept slots exist from the start with no screen in them, so a lookup before the first frame
// finds nothing.
JoinerFrames::JoinerFrames() : kept_(kKept) {}

const Screen* JoinerFrames::kept(std::uint32_t number) const {
    const Kept& slot = kept_[number % kKept];
    // Frames 30 apart share a slot, so the number must match too: once frame 35 is in slot 5,
    // asking for frame 5 gives null.
    return slot.screen && slot.number == number ? slot.screen.get() : nullptr;
}

bool JoinerFrames::show(const HostPacket& frame, Screen& screen) {
    if (shown_ && frame.frame <= *shown_) return false;
    // A frame that fails leaves `shown_` and the kept frames as they were, so a later copy of it
    // can still be shown.
    if (applyFrame(frame, screen, frame.keyframe ? nullptr : kept(frame.base)) != FrameApplied::yes) return false;
    shown_ = frame.frame;
    Kept& slot = kept_[frame.frame % kKept];
    if (!slot.screen) slot.screen = std::make_unique<Screen>();
    *slot.screen = screen;
    slot.number = frame.frame;
    return true;
}

std::optional<std::vector<std::uint8_t>> FramePieces::take(const HostPacket& piece) {
    auto frame = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) {
        return f.number == piece.frame && f.base == piece.base && f.pieces.size() == static_cast<std::size_t>(piece.pieces);
    });
    if (frame == frames_.end()) {
        // The front entry is the one begun longest ago; its pieces go with it.
        if (frames_.size() == kFramesAtOnce) frames_.erase(frames_.begin());
        frames_.push_back({piece.frame, piece.base, std::vector<std::vector<std::uint8_t>>(piece.pieces), piece.pieces});
        frame = frames_.end() - 1;
    }
    auto& bytes = frame->pieces[piece.piece];
    // Emptiness marks a piece as missing, which works because readHostPacket refuses a piece
    // without bytes.
    if (!bytes.empty()) return std::nullopt;  // a copy of one already come
    bytes.assign(piece.rows.begin(), piece.rows.end());
    if (--frame->missing > 0) return std::nullopt;
    std::vector<std::uint8_t> whole;
    // Joined by index, whatever order they came in.
    for (const auto& part : frame->pieces) whole.insert(whole.end(), part.begin(), part.end());
    frames_.erase(frame);
    return whole;
}

}  // namespace platform::net
