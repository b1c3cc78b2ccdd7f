// The display modes' names (see display_mode.h).
#include "platform/host_settings/display_mode.h"

#include <array>
#include <cstddef>
#include <string>

namespace platform {

namespace {

// Indexed by the enumerator's value, so the order here must stay that of DisplayMode; the casts in
// both directions rest on it.
constexpr std::array<std::string_view, 3> kModeNames{"sharp", "smooth", "crt"};

}  // namespace

std::string_view displayModeName(DisplayMode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }

std::optional<DisplayMode> displayModeNamed(std::string_view name) {
    for (std::size_t i = 0; i < kModeNames.size(); ++i)
        if (kModeNames[i] == name) return static_cast<DisplayMode>(i);
    return std::nullopt;
}

DisplayMode nextDisplayMode(DisplayMode mode) {
    // The remainder wraps round: crt is 2, and (2 + 1) % 3 gives 0, sharp.
    return static_cast<DisplayMode>((static_cast<std::size_t>(mode) + 1) % kModeNames.size());
}

std::string displayModeChoices() {
    std::string choices;
    for (std::size_t i = 0; i < kModeNames.size(); ++i) {
        // With three names, i = 1 puts ", " before its name and i = 2, the last, " or ".
        if (i > 0) choices += i + 1 == kModeNames.size() ? " or " : ", ";
        choices.append("\"").append(kModeNames[i]).append("\"");
    }
    return choices;
}

}  // namespace platform
