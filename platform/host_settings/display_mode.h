// The ways the window draws the picture, one of the host's settings: their
// names in the settings file and on the command line, and the order F9 cycles
// them in. A header of its own, so that what draws needs nothing else of the
// settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DisplayMode { sharp, smooth, crt };

// "sharp", "smooth", "crt"; and back, nothing for another word.
std::string_view displayModeName(DisplayMode mode);
std::optional<DisplayMode> displayModeNamed(std::string_view name);
// The mode after `mode`, for the key that cycles them.
DisplayMode nextDisplayMode(DisplayMode mode);
// The names as a reader is told them: "\"sharp\", \"smooth\" or \"crt\"".
std::string displayModeChoices();

}  // namespace platform
