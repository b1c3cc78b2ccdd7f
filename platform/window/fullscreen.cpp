// Fullscreen on and off (see fullscreen.h).
#include "platform/window/fullscreen.h"

#include <SDL_syswm.h>

#include <cstdio>

#ifdef PLATFORM_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

#ifdef PLATFORM_HAVE_X11
// A window manager that follows the desktop conventions names its own window in
// this property of the root window.
bool xDisplayHasWindowManager(Display* display) {
    // With True, XInternAtom only looks the name up; None means the X server has never been given
    // it, so no window can carry the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    // A property that isn't set still gives Success, with zero items, so the item count decides.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &after, &value) == Success &&
                       items > 0;
    if (value) XFree(value);
    return found;
}
#endif

}  // namespace

bool hasWindowManager(SDL_Window* window) {
#ifdef PLATFORM_HAVE_X11
    SDL_SysWMinfo info;
    // SDL reads this version before filling the struct, and the query fails without it.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return xDisplayHasWindowManager(info.info.x11.display);
#else
    (void)window;
#endif
    // A failed query also ends here, which leaves toggle() on SDL's own fullscreen.
    return true;
}

void Fullscreen::sayNotSwitched() const {
    std::fprintf(stderr, "%s: fullscreen not switched: %s\n", programName_.c_str(), SDL_GetError());
}

bool Fullscreen::isOn() const {
    return coveringByHand_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Fullscreen::toggle() {
    // Covering by hand sets no SDL fullscreen flag, so this comes first; otherwise a second toggle
    // would cover again and overwrite windowed_ with the display's bounds.
    if (coveringByHand_) {
        putBack();
        return;
    }
    const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    // Asked only when switching on: what SDL made fullscreen is also ended by SDL.
    if (!on && !hasWindowManager(window_)) {
        coverDisplay();
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) sayNotSwitched();
}

void Fullscreen::coverDisplay() {
    SDL_Rect display{};
    // The display index is negative on error; display 0 is then used.
    if (SDL_GetDisplayBounds(SDL_max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
        sayNotSwitched();
        return;
    }
    // Saved before anything changes, since putBack() restores exactly these values.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    coveringByHand_ = true;
}

void Fullscreen::putBack() {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    coveringByHand_ = false;
}

}  // namespace platform
