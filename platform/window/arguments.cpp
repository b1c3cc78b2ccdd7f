// The window's options on the command line (see arguments.h).
#include "platform/window/arguments.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/window/settings_file.h"

namespace platform {

namespace {

// A whole number from 0 to 100, digits only.
bool readPercent(std::string_view text, int& percent) {
    if (text.empty() || text.size() > 3) return false;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return false;
    percent = std::stoi(std::string(text));
    return percent <= 100;
}

}  // namespace

std::vector<std::string> loadWindowSettings(const ProgramInfo& program, WindowOptions& options) {
    options.settingsFile = hostSettingsPath(program);
    if (!options.settingsFile) return {};
    HostSettingsRead read = loadHostSettings(*options.settingsFile);
    const HostSettings& s = read.settings;
    options.fileSettings = s;
    options.volumePercent = s.volumePercent;
    options.muted = s.muted;
    options.fullscreen = s.fullscreen;
    options.pauseWhenAway = s.pauseWhenAway;
    options.windowWidth = s.windowWidth;
    options.windowHeight = s.windowHeight;
    return std::move(read.problems);
}

int takeWindowOption(std::string_view argument, const char* next, WindowOptions& options, std::string& error) {
    if (argument == "--no-pause") {
        options.pauseWhenAway = false;
        return 1;
    }
    if (argument == "--mute") {
        options.muted = true;
        return 1;
    }
    if (argument == "--screenshots") {
        if (next && *next)
            options.screenshotFolder = next;
        else
            error = "--screenshots needs a folder";
        return next ? 2 : 1;
    }
    if (argument != "--volume") return 0;
    if (!next) {
        error = "--volume needs a percentage from 0 to 100";
        return 1;
    }
    int percent = 0;
    if (readPercent(next, percent))
        options.volumePercent = percent;
    else
        error = "--volume needs a percentage from 0 to 100, not '" + std::string(next) + "'";
    return 2;
}

}  // namespace platform
