// The mouse pointer over the window (see pointer.h).
#include "platform/window/pointer.h"

#include <SDL.h>

namespace platform {

void PointerHider::update(std::uint64_t nowMs, bool fullscreen) {
    const int show = pointerShows(nowMs - lastMoveMs_, fullscreen) ? 1 : 0;
    if (show == shown_) return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    shown_ = show;
}

}  // namespace platform
