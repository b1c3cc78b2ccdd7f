// Notices when another program destroys the game's window on an X display (a
// window manager's "kill", xdotool windowclose). That is taken as a close of
// the window: Xlib would otherwise end the program at the next request that
// names the window, printing the raw protocol error.
#pragma once

#include <SDL.h>

namespace platform {

class XWindowWatch {
public:
    // Does nothing unless `window` is on an X display.
    explicit XWindowWatch(SDL_Window* window);
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;

    // Whether the window has been destroyed from outside. Safe from any thread.
    bool windowGone() const;
    // Whether `event` (a window-system event) tells that it has been.
    bool tellsDestroyed(const SDL_Event& event) const;
    // Once the window is destroyed on our side too: the errors still on their
    // way about it are taken here, before SDL lets go of the display.
    void settle() const;

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace platform
