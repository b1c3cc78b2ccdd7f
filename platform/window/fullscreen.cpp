// Fullscreen on and off (see fullscreen.h).
#include "platform/window/fullscreen.h"

#include <SDL_syswm.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define RALLY_ASKS_X11 1
#endif

namespace platform {

namespace {

#ifdef RALLY_ASKS_X11
// A window manager that follows the desktop conventions names its own window in
// this property of the root window. Xlib is reached through the copy SDL has
// loaded, so that the program needs no Xlib of its own.
bool xDisplayHasWindowManager(Display* display) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using RootWindowOf = Window (*)(Display*);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto rootWindow = reinterpret_cast<RootWindowOf>(dlsym(xlib, "XDefaultRootWindow"));
    auto getProperty = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
    auto xFree = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    bool found = true;
    if (internAtom && rootWindow && getProperty && xFree) {
        found = false;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (check != 0 && getProperty(display, rootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                      &format, &items, &after, &value) == Success)
            found = items > 0;
        if (value) xFree(value);
    }
    dlclose(xlib);
    return found;
}
#endif

}  // namespace

bool hasWindowManager(SDL_Window* window) {
#ifdef RALLY_ASKS_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return xDisplayHasWindowManager(info.info.x11.display);
#else
    (void)window;
#endif
    return true;
}

bool Fullscreen::isOn() const {
    return coveringByHand_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Fullscreen::toggle() {
    if (coveringByHand_) {
        putBack();
        return;
    }
    const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!on && !hasWindowManager(window_)) {
        coverDisplay();
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "rally: fullscreen not switched: %s\n", SDL_GetError());
}

void Fullscreen::coverDisplay() {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
        std::fprintf(stderr, "rally: fullscreen not switched: %s\n", SDL_GetError());
        return;
    }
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
