// Fullscreen on and off. Where a window manager looks after the window, this is
// SDL's desktop fullscreen. On a display without one (a bare X server), SDL would
// take the window for the size of the desktop while nothing made it so, and the
// picture would be drawn for a size the window does not have; there the window
// itself is made borderless and laid over the whole display, and put back where
// it was afterwards.
#pragma once

#include <SDL.h>

#include <string>
#include <utility>

namespace platform {

class Fullscreen {
public:
    // A switch that fails is said on standard error, after `programName`.
    Fullscreen(SDL_Window* window, std::string programName)
        : window_(window), programName_(std::move(programName)) {}

    void toggle();
    bool isOn() const;

private:
    void coverDisplay();
    void putBack();

    void sayNotSwitched() const;

    SDL_Window* window_;
    const std::string programName_;
    bool coveringByHand_ = false;
    SDL_Rect windowed_{};  // where the window was before it covered the display
};

// Whether a window manager looks after `window`: always, except on an X display
// that has none.
bool hasWindowManager(SDL_Window* window);

}  // namespace platform
