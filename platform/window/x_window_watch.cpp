// The X window watch (see x_window_watch.h). Xlib's error handler is one for
// the whole process: ours takes the errors about the game's window and passes
// every other one on to the handler it replaced.
#include "platform/window/x_window_watch.h"

#ifdef RALLY_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<unsigned long> gWatchedWindow{0};
std::atomic<bool> gWindowGone{false};
XErrorHandler gFormerHandler = nullptr;

bool isAboutAMissingWindow(const XErrorEvent& error) {
    return (error.error_code == BadWindow || error.error_code == BadDrawable) &&
           error.resourceid == gWatchedWindow.load();
}

int onXError(Display* display, XErrorEvent* error) {
    if (gWatchedWindow.load() != 0 && isAboutAMissingWindow(*error)) {
        gWindowGone = true;
        return 0;
    }
    return gFormerHandler ? gFormerHandler(display, error) : 0;
}

}  // namespace

XWindowWatch::XWindowWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    window_ = info.info.x11.window;
    gWindowGone = false;
    gWatchedWindow = window_;
    // Installed once and kept: errors about the window may still arrive while
    // SDL shuts down.
    static const bool installed = [] {
        gFormerHandler = XSetErrorHandler(onXError);
        return true;
    }();
    (void)installed;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

XWindowWatch::~XWindowWatch() = default;

bool XWindowWatch::windowGone() const { return window_ != 0 && gWindowGone.load(); }

bool XWindowWatch::tellsDestroyed(const SDL_Event& event) const {
    if (window_ == 0 || event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || x.xdestroywindow.window != window_) return false;
    gWindowGone = true;
    return true;
}

void XWindowWatch::settle() const {
    if (display_) XSync(static_cast<Display*>(display_), False);
}

}  // namespace platform

#else

namespace platform {

XWindowWatch::XWindowWatch(SDL_Window*) {}
XWindowWatch::~XWindowWatch() = default;
bool XWindowWatch::windowGone() const { return false; }
bool XWindowWatch::tellsDestroyed(const SDL_Event&) const { return false; }
void XWindowWatch::settle() const {}

}  // namespace platform

#endif
