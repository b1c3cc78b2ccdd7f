// The window system's connection (see event_source.h).
#include "platform/window/event_source.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace platform {

// Takes the X connection's descriptor once, then polls it without waiting; elsewhere it stays -1
// and every look says yes.
EventSource::EventSource(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        descriptor_ = ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
}

bool EventSource::mayHaveArrived() const {
    if (descriptor_ < 0) return true;
    pollfd connection{descriptor_, POLLIN, 0};
    // An error (-1) counts as arrived too, so a failure costs a pump, not a key.
    return ::poll(&connection, 1, 0) != 0;
}

}  // namespace platform
