// The host's settings file (see host_settings.h), read with TOML++.
#include "platform/host_settings/host_settings.h"

#include <array>
#include <cstdint>

#include "platform/forms/message_text.h"

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace platform {

namespace {

constexpr std::array<std::string_view, 3> kModeNames{"sharp", "smooth", "crt"};

// Where a problem is: "FILE:LINE" when the line is known.
std::string placeOf(std::string_view fileName, const toml::source_region& source) {
    std::string place = escapedForMessage(fileName);
    if (source.begin.line > 0) place.append(":").append(std::to_string(source.begin.line));
    return place;
}

class Reader {
public:
    Reader(const toml::table& table, std::string_view fileName, HostSettingsRead& read)
        : table_(table), fileName_(fileName), read_(read) {}

    void flag(std::string_view key, bool& value) {
        if (const toml::node* node = find(key)) {
            if (auto flag = node->value_exact<bool>())
                value = *flag;
            else
                refuse(*node, key, "true or false");
        }
    }

    void whole(std::string_view key, int& value, int lowest, int highest, std::string_view what) {
        if (const toml::node* node = find(key)) {
            auto number = node->value_exact<std::int64_t>();
            if (number && *number >= lowest && *number <= highest)
                value = static_cast<int>(*number);
            else
                refuse(*node, key, what);
        }
    }

    void mode(std::string_view key, DisplayMode& value) {
        if (const toml::node* node = find(key)) {
            auto name = node->value_exact<std::string_view>();
            auto mode = name ? displayModeNamed(*name) : std::nullopt;
            if (mode)
                value = *mode;
            else
                refuse(*node, key, "\"sharp\", \"smooth\" or \"crt\"");
        }
    }

    void unknownKeys(std::initializer_list<std::string_view> known) {
        for (const auto& [key, node] : table_) {
            bool isKnown = false;
            for (std::string_view name : known) isKnown = isKnown || key.str() == name;
            if (!isKnown)
                read_.problems.push_back(placeOf(fileName_, key.source()) + ": unknown setting " +
                                         escapedForMessage(key.str()) + " ignored");
        }
    }

private:
    const toml::node* find(std::string_view key) const { return table_.get(key); }

    void refuse(const toml::node& node, std::string_view key, std::string_view what) {
        read_.problems.push_back(placeOf(fileName_, node.source()) + ": " + std::string(key) + " must be " +
                                 std::string(what) + "; its default stands");
    }

    const toml::table& table_;
    std::string_view fileName_;
    HostSettingsRead& read_;
};

std::string flagText(bool value) { return value ? "true" : "false"; }

}  // namespace

void RunSettings::keep(HostSetting which) {
    switch (which) {
        case HostSetting::volume: file.volumePercent = inForce.volumePercent; break;
        case HostSetting::mute: file.muted = inForce.muted; break;
        case HostSetting::fullscreen: file.fullscreen = inForce.fullscreen; break;
        case HostSetting::display: file.display = inForce.display; break;
        case HostSetting::pauseWhenAway: file.pauseWhenAway = inForce.pauseWhenAway; break;
        case HostSetting::windowSize:
            file.windowWidth = inForce.windowWidth;
            file.windowHeight = inForce.windowHeight;
            break;
    }
}

std::string_view displayModeName(DisplayMode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }

std::optional<DisplayMode> displayModeNamed(std::string_view name) {
    for (std::size_t i = 0; i < kModeNames.size(); ++i)
        if (kModeNames[i] == name) return static_cast<DisplayMode>(i);
    return std::nullopt;
}

DisplayMode nextDisplayMode(DisplayMode mode) {
    return static_cast<DisplayMode>((static_cast<std::size_t>(mode) + 1) % kModeNames.size());
}

HostSettingsRead readHostSettings(std::string_view text, std::string_view fileName) {
    HostSettingsRead read;
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        read.problems.push_back(placeOf(fileName, error.source()) + ": " +
                                escapedForMessage(error.description()) + "; the file is ignored");
        return read;
    }
    const toml::table& table = parsed.table();
    Reader reader(table, fileName, read);
    HostSettings& s = read.settings;
    reader.whole("volume", s.volumePercent, 0, 100, "a whole number from 0 to 100");
    reader.flag("mute", s.muted);
    reader.flag("fullscreen", s.fullscreen);
    reader.mode("display", s.display);
    reader.flag("pause_when_away", s.pauseWhenAway);
    const std::string side = "a whole number from 0 to " + std::to_string(kLargestWindowSide);
    reader.whole("window_width", s.windowWidth, 0, kLargestWindowSide, side);
    reader.whole("window_height", s.windowHeight, 0, kLargestWindowSide, side);
    reader.unknownKeys({"volume", "mute", "fullscreen", "display", "pause_when_away", "window_width", "window_height"});
    return read;
}

std::string hostSettingsText(const HostSettings& s) {
    return "# The host's settings, written anew whenever one is changed in the game\n"
           "# (comments added here are not kept).\n"
           "\n"
           "# Sound level, 0 to 100 (--volume); Ctrl+F10 mutes.\n"
           "volume = " + std::to_string(s.volumePercent) + "\n"
           "mute = " + flagText(s.muted) + "\n"
           "# F11 or Alt+Enter (--fullscreen, --window).\n"
           "fullscreen = " + flagText(s.fullscreen) + "\n"
           "# \"sharp\", \"smooth\" or \"crt\"; F9 cycles them (--display).\n"
           "display = \"" + std::string(displayModeName(s.display)) + "\"\n"
           "# Stop while the window is in the background (--no-pause).\n"
           "pause_when_away = " + flagText(s.pauseWhenAway) + "\n"
           "# The window's size in pixels; 0 for the default (--scale).\n"
           "window_width = " + std::to_string(s.windowWidth) + "\n"
           "window_height = " + std::to_string(s.windowHeight) + "\n";
}

}  // namespace platform
