// Reaching the display the window opens on (see display.h).
#include "platform/window/display.h"

#include <algorithm>
#include <string>

#include "platform/backend.h"

namespace platform {

namespace {

// Drivers that show nothing to anyone: used only when asked for by name
// (SDL_VIDEODRIVER), never as a stand-in for a missing display.
bool isInvisibleDriver(const char* name) {
    return SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0 ||
           SDL_strcmp(name, "evdev") == 0;
}

}  // namespace

Size scaledWindowSize(int scale, Size desktop, int& fitted) {
    fitted = 0;
    if (scale <= 0) return initialWindowSize(desktop);
    fitted = scale;
    if (desktop.width > 0 && desktop.height > 0)
        fitted = std::clamp(std::min(desktop.width / kScreenWidth, desktop.height / (kScreenWidth * 3 / 4)), 1, scale);
    return {fitted * kScreenWidth, fitted * kScreenWidth * 3 / 4};
}

void setWindowIcon(SDL_Window* window, const ProgramIcon& icon) {
    if (!icon.rgba || icon.side <= 0) return;
    // SDL only reads the pixels, and copies them before this returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.rgba), icon.side,
                                                              icon.side, 32, icon.side * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

bool mayDrawWithGraphicsCard() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "opengl") == 0) return true;
    return mayHaveGraphicsCard();
}

void startVideo() {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw BackendUnavailable(std::string("no display to open the window on: ") + SDL_GetError());
        return;
    }
    std::string causes;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || isInvisibleDriver(name)) continue;
        // Without a runtime directory there is no compositor to reach, and its
        // client library would only add a line of noise.
        if (SDL_strcmp(name, "wayland") == 0 && !SDL_getenv("XDG_RUNTIME_DIR")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (started) return;
        causes += std::string(causes.empty() ? "" : "; ") + name + ": " + SDL_GetError();
    }
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        throw BackendUnavailable("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    throw BackendUnavailable("no display to open the window on (" + causes + ")");
}

}  // namespace platform
