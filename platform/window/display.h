// Reaching the display the window opens on, whether a graphics card may draw
// on it, and what the window first looks like there: its size and its icon.
#pragma once

#include <SDL.h>

#include "platform/output/picture.h"
#include "platform/program.h"

namespace platform {

// Starts SDL video on the first driver that reaches a real display, or on the
// one SDL_VIDEODRIVER names; throws BackendUnavailable, saying why, when none does.
void startVideo();

// OpenGL is worth trying only where a graphics card can draw: without a render
// node, OpenGL would be drawn by the processor, slower than SDL's software
// renderer, and loading it alone costs a good part of the start-up time and
// tens of megabytes. SDL_RENDER_DRIVER=opengl asks for it all the same.
bool mayDrawWithGraphicsCard();

// True where OpenGL may be drawn by a graphics card rather than the processor
// (graphics_card_posix.cpp, graphics_card_windows.cpp).
bool mayHaveGraphicsCard();

// The window's first size: `scale` x 320 by `scale` x 240 (4:3), or with a
// smaller factor when that does not fit in `desktop` (given when known, zero
// otherwise); for `scale` 0, about three quarters of the desktop
// (initialWindowSize). `fitted` is the factor used, or 0.
Size scaledWindowSize(int scale, Size desktop, int& fitted);

// Gives `window` the program's icon (_NET_WM_ICON on X), when it has one.
void setWindowIcon(SDL_Window* window, const ProgramIcon& icon);

}  // namespace platform
