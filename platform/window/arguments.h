// The window's options on the command line:
//   --no-pause        keep running while the window has lost the focus
//   --volume PERCENT  0 to 100
//   --mute            start muted
#pragma once

#include <string>
#include <string_view>

#include "platform/window/window.h"

namespace platform {

// A platform::OptionTaker for `options` (see command_line.h).
int takeWindowOption(std::string_view argument, const char* next, WindowOptions& options, std::string& error);

}  // namespace platform
