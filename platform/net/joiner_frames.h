// The joiner's side of the host's frames: the picture on screen, and the
// frames kept as bases for the host's deltas. Any frame newer than the one on
// screen shows when it is whole or its base is kept, and is kept in turn; a
// frame older than the one on screen never shows, so that a late datagram
// cannot take the picture back. A frame that comes in pieces is put together
// first (FramePieces).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/screen.h"

namespace platform::net {

class JoinerFrames {
public:
    // As many as the host keeps (frame_sender.h's kKeptFrames): a base older
    // than those is never asked for.
    static constexpr std::uint32_t kKept = 30;

    JoinerFrames();
    // Makes `screen` the frame's picture; whether it did (and the frame is to
    // be acknowledged).
    bool show(const HostPacket& frame, Screen& screen);
    std::optional<std::uint32_t> shown() const { return shown_; }

private:
    struct Kept {
        std::uint32_t number = 0;
        std::unique_ptr<Screen> screen;
    };
    const Screen* kept(std::uint32_t number) const;

    std::optional<std::uint32_t> shown_;
    std::vector<Kept> kept_;  // frame n at n % kKept
};

// The pieces of the frames that come in pieces, put together. They come in
// any order, the next frame's among them, and some never: the pieces of the
// few newest frames are kept, and of an older one dropped.
class FramePieces {
public:
    static constexpr std::size_t kFramesAtOnce = 4;
    // The frame's packet once `piece` was the last of it missing.
    std::optional<std::vector<std::uint8_t>> take(const HostPacket& piece);

private:
    struct Frame {
        std::uint32_t number = 0, base = 0;
        std::vector<std::vector<std::uint8_t>> pieces;  // an empty one not yet come
        int missing = 0;
    };
    std::vector<Frame> frames_;  // the newest last
};

}  // namespace platform::net
