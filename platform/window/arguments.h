// The window's options on the command line:
//   --no-pause        keep running while the window has lost the focus
//   --volume PERCENT  0 to 100
//   --mute            start muted
//   --display MODE    sharp, smooth or crt
//   --fullscreen, --window   start fullscreen, or in a window
//   --scale N         a window of N x 320 by N x 240 pixels
#pragma once

#include <string>
#include <string_view>

#include "platform/host_settings.h"
#include "platform/screen.h"
#include "platform/window/window.h"

namespace platform {

// The largest --scale that the command line takes; the window then keeps to
// what fits on the display.
inline constexpr int kLargestScale = kLargestWindowSide / kScreenWidth;

// A platform::OptionTaker for `options` (see command_line.h).
int takeWindowOption(std::string_view argument, const char* next, WindowOptions& options, std::string& error);

}  // namespace platform
