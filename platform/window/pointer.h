// The mouse pointer over the window: the game has no use for it, so it is hidden
// in fullscreen, and in a window once it has rested for a while; moving it shows
// it again.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::uint64_t kPointerRestMs = 2000;

// Whether the pointer shows, `restingMs` after it last moved.
constexpr bool pointerShows(std::uint64_t restingMs, bool fullscreen) {
    return !fullscreen && restingMs < kPointerRestMs;
}

// Times are on any steady millisecond clock (not the program clock, which
// stands still while the player is away).
class PointerHider {
public:
    void moved(std::uint64_t nowMs) { lastMoveMs_ = nowMs; }
    void update(std::uint64_t nowMs, bool fullscreen);

private:
    std::uint64_t lastMoveMs_ = 0;
    int shown_ = -1;  // unknown until the first update
};

}  // namespace platform
