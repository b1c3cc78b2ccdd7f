// Notices when another program takes the game's window away on an X display.
// A window destroyed from outside (a window manager's "kill", xdotool
// windowclose) is taken as a close of the window: Xlib would otherwise end the
// program at the next request that names the window, printing the raw protocol
// error. A connection to the display cut from outside (xkill, xdotool
// windowkill) ends the program at once, with status 0 and one line of its own
// in place of Xlib's line and status 1: it is the same close, seen only as a
// broken connection, which Xlib cannot tell from the display server going away.
#pragma once

#include <SDL.h>

#include <string_view>

namespace platform {

class XWindowWatch {
public:
    // Does nothing unless `window` is on an X display. The line said when the
    // connection is cut starts with `programName`.
    XWindowWatch(SDL_Window* window, std::string_view programName);
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;

    // Whether the window has been destroyed from outside. Safe from any thread.
    bool windowGone() const;
    // Whether `event` (a window-system event) tells that it has been.
    bool tellsDestroyed(const SDL_Event& event) const;
    // Just before SDL destroys the window, with no other thread on the
    // display: SDL first hides it and waits for the server to tell it unmapped,
    // which a window already destroyed from outside never does again, so the
    // wait is ended for it here.
    void beforeDestroy() const;
    // Once the window is destroyed on our side too: the errors still on their
    // way about it are taken here, before SDL lets go of the display.
    void settle() const;

    // The program has begun to end with `status`: a connection cut from now on
    // ends it with that status, and says nothing.
    static void ending(int status);

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace platform
