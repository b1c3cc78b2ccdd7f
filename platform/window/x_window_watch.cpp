// The X window watch (see x_window_watch.h). Xlib's error handlers are ones
// for the whole process: ours takes the errors about the game's window and
// passes every other one on to the handler it replaced; the one for a broken
// connection ends the program itself.
#include "platform/window/x_window_watch.h"

#ifdef PLATFORM_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/pacing/pace_log.h"

namespace platform {
namespace {

std::atomic<unsigned long> gWatchedWindow{0};
std::atomic<bool> gWindowGone{false};
XErrorHandler gFormerHandler = nullptr;
// Made before it is needed, so that ending takes nothing but writing it.
char gCutLine[128] = "";
std::atomic<int> gEndingStatus{-1};  // -1: not ending yet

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

// Xlib calls this once the connection is broken, and ends the program itself if
// it returns. Every thread that talks to the display may come here; the first
// ends the program and the others wait for it. Nothing may touch the display
// any more, and SDL, which would, may be in the middle of anything on another
// thread, so the program is not wound down: the buffered output (the pacing
// log) is written, and the process ends without the destructors and exit hooks
// that exit() would run under the other threads' feet.
[[noreturn]] int onConnectionCut(Display*) {
    static std::atomic_flag taken = ATOMIC_FLAG_INIT;
    if (taken.test_and_set())
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    const int ending = gEndingStatus.load();
    if (ending < 0) std::fputs(gCutLine, stderr);
    PaceLog::writeOutBeforeAbruptEnd();
    std::fflush(nullptr);
    std::_Exit(ending < 0 ? 0 : ending);
}

}  // namespace

XWindowWatch::XWindowWatch(SDL_Window* window, std::string_view programName) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    window_ = info.info.x11.window;
    gWindowGone = false;
    gWatchedWindow = window_;
    std::snprintf(gCutLine, sizeof gCutLine, "%.*s: the window was closed from outside\n", int(programName.size()),
                  programName.data());
    // Installed once and kept: errors about the window may still arrive while
    // SDL shuts down, and the connection may be cut then too.
    static const bool installed = [] {
        gFormerHandler = XSetErrorHandler(onXError);
        XSetIOErrorHandler(onConnectionCut);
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

// SDL can take a destroyed window for shown: the server deletes the window's
// properties after telling it unmapped, and SDL, failing to read the window
// manager's state from the deleted one, shows the window again. Hiding it then,
// SDL looks at the window's state, reads what it never filled in when the look
// fails, and may wait on the connection for an unmap that will never come. So
// the server is asked whether the window is still there, past every event
// already read. If it is, its unmap, should it go now, is still ahead for SDL
// to find (nothing takes events off the connection before SDL waits); if not,
// an unmap is put at the head of the events, where SDL finds it if it waits.
void XWindowWatch::beforeDestroy() const {
    if (!display_) return;
    auto* display = static_cast<Display*>(display_);
    XWindowAttributes attributes;
    if (!gWindowGone.load() && XGetWindowAttributes(display, window_, &attributes)) return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.display = display;
    unmap.xunmap.event = window_;
    unmap.xunmap.window = window_;
    XPutBackEvent(display, &unmap);
}

void XWindowWatch::settle() const {
    if (display_) XSync(static_cast<Display*>(display_), False);
}

void XWindowWatch::ending(int status) { gEndingStatus = status; }

}  // namespace platform

#else

namespace platform {

XWindowWatch::XWindowWatch(SDL_Window*, std::string_view) {}
XWindowWatch::~XWindowWatch() = default;
bool XWindowWatch::windowGone() const { return false; }
bool XWindowWatch::tellsDestroyed(const SDL_Event&) const { return false; }
void XWindowWatch::beforeDestroy() const {}
void XWindowWatch::settle() const {}
void XWindowWatch::ending(int) {}

}  // namespace platform

#endif
