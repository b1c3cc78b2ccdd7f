// The window's options on the command line (see arguments.h).
#include "platform/window/arguments.h"

#include <optional>
#include <utility>

#include "platform/host_settings/settings_file.h"
#include "platform/system/command_line.h"

namespace platform {

namespace {

// An option with a value: `read` takes the value into `options` and says
// whether it was one; `needs` says what the value has to be.
template <typename Read>
int takeValue(std::string_view name, const char* next, std::string_view needs, std::string& error, Read read) {
    // The value is the argument after the name, so a name at the end of the line has none: the
    // error is set and only the name counts as used.
    if (!next) {
        error = std::string(name) + " needs " + std::string(needs);
        return 1;
    }
    // A refused value still counts as used, so it is not taken for an option afterwards; the
    // caller learns of the refusal from `error` alone.
    if (!read(std::string_view(next)))
        error = std::string(name) + " needs " + std::string(needs) + ", not '" + std::string(next) + "'";
    return 2;
}

}  // namespace

std::vector<std::string> loadWindowSettings(const ProgramInfo& program, WindowOptions& options) {
    options.settingsFile = hostSettingsPath(program);
    // Without a path for the file nothing is read, `options.settings` stays as the caller had it,
    // and there are no problems to report.
    if (!options.settingsFile) return {};
    HostSettingsRead read = loadHostSettings(*options.settingsFile);
    options.settings = read.run();
    options.settingsFound = read.found;
    return std::move(read.problems);
}

// Returns how many arguments were used: 0 when the argument is not one of these options, 1 for a
// plain switch, 2 for an option with its value. Settings are changed in `inForce` only, without
// marking any as kept. A later option overwrites an earlier one, so `--window --fullscreen` starts
// fullscreen.
int takeWindowOption(std::string_view argument, const char* next, WindowOptions& options, std::string& error) {
    if (argument == "--no-pause") {
        options.settings.inForce.pauseWhenAway = false;
        return 1;
    }
    if (argument == "--mute") {
        options.settings.inForce.muted = true;
        return 1;
    }
    if (argument == "--screenshots")
        return takeValue(argument, next, "a folder", error, [&](std::string_view value) {
            if (!value.empty()) options.screenshotFolder = std::string(value);
            return !value.empty();
        });
    if (argument == "--fullscreen" || argument == "--window") {
        options.settings.inForce.fullscreen = argument == "--fullscreen";
        return 1;
    }
    if (argument == "--volume")
        return takeValue(argument, next, "a percentage from 0 to 100", error, [&](std::string_view value) {
            const auto percent = readBoundedWhole(value, 0, 100);
            if (percent) options.settings.inForce.volumePercent = *percent;
            return percent.has_value();
        });
    if (argument == "--display")
        return takeValue(argument, next, "sharp, smooth or crt", error, [&](std::string_view value) {
            const auto mode = displayModeNamed(value);
            if (mode) options.settings.inForce.display = *mode;
            return mode.has_value();
        });
    if (argument == "--scale") {
        // Named here because takeValue receives it as a view: the string has to outlive that call.
        const std::string needs = "a whole number from 1 to " + std::to_string(kLargestScale);
        return takeValue(argument, next, needs, error, [&](std::string_view value) {
            const auto scale = readBoundedWhole(value, 1, kLargestScale);
            if (scale) options.scale = *scale;
            return scale.has_value();
        });
    }
    return 0;
}

}  // namespace platform
