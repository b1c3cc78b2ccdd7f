// The joiner's side of the host's frames: the picture on screen, and the
// frames kept as bases for the host's deltas. Any frame newer than the one on
// screen shows when it is whole or its base is kept, and is kept in turn; a
// frame older than the one on screen never shows, so that a late datagram
// cannot take the picture back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

}  // namespace platform::net
