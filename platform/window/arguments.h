// The window's options: first the host's settings file, then the command line,
// whose options change them for the run only:
//   --no-pause         keep running while the window has lost the focus
//   --volume PERCENT   0 to 100
//   --mute             start muted
//   --display MODE     sharp, smooth or crt
//   --fullscreen, --window   start fullscreen, or in a window
//   --scale N          a window of N x 320 by N x 240 pixels
//   --screenshots DIR  save screenshots in DIR rather than the current folder
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host_settings/host_settings.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/window/window.h"

namespace platform {

// The largest --scale that the command line takes; the window then keeps to
// what fits on the display.
inline constexpr int kLargestScale = kLargestWindowSide / kScreenWidth;

// Reads the host's settings file of `program` into `options`, and names it as
// the file where changes are saved. Returns its problems, one line each for
// standard error.
std::vector<std::string> loadWindowSettings(const ProgramInfo& program, WindowOptions& options);

// A platform::OptionTaker for `options` (see command_line.h).
int takeWindowOption(std::string_view argument, const char* next, WindowOptions& options, std::string& error);

}  // namespace platform
