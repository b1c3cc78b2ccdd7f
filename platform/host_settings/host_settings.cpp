// The host's settings file (see host_settings.h), read with TOML++. Each key
// is a row of kKeys; the reader, the writer, keep and the help walk the rows.
#include "platform/host_settings/host_settings.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "platform/forms/message_text.h"

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace platform {

namespace {

// The settings file's keys, in the order the file is written.
constexpr std::array<HostSettingKey, 8> kKeys{{
    {.key = "volume",
     .which = HostSetting::volume,
     .field = &HostSettings::volumePercent,
     .lowest = 0,
     .highest = 100,
     .help = "the sound level",
     .changedBy = "Ctrl+F9 and Ctrl+F11",
     .options = "--volume"},
    {.key = "mute",
     .which = HostSetting::mute,
     .field = &HostSettings::muted,
     .help = "the sound muted",
     .changedBy = "Ctrl+F10",
     .options = "--mute"},
    {.key = "fullscreen",
     .which = HostSetting::fullscreen,
     .field = &HostSettings::fullscreen,
     .help = "start fullscreen",
     .changedBy = "F11 or Alt+Enter",
     .options = "--fullscreen, --window"},
    {.key = "display",
     .which = HostSetting::display,
     .field = &HostSettings::display,
     .help = "how the picture is drawn",
     .changedBy = "F9",
     .options = "--display"},
    {.key = "pause_when_away",
     .which = HostSetting::pauseWhenAway,
     .field = &HostSettings::pauseWhenAway,
     .help = "stand still in the background",
     .options = "--no-pause"},
    {.key = "window_width",
     .which = HostSetting::windowSize,
     .field = &HostSettings::windowWidth,
     .lowest = 0,
     .highest = kLargestWindowSide,
     .help = "the window's width after a resize",
     .options = "--scale"},
    {.key = "window_height",
     .which = HostSetting::windowSize,
     .field = &HostSettings::windowHeight,
     .lowest = 0,
     .highest = kLargestWindowSide,
     .help = "the window's height after a resize",
     .options = "--scale"},
    {.key = "notices",
     .which = HostSetting::notices,
     .field = &HostSettings::notices,
     .help = "say what a window key did, for 2 s"},
}};

// In --help, where a key's help starts.
constexpr std::size_t kHelpColumn = 40;

// Where a problem is: "FILE:LINE" when the line is known.
std::string placeOf(std::string_view fileName, const toml::source_region& source) {
    std::string place = escapedForMessage(fileName);
    if (source.begin.line > 0) place.append(":").append(std::to_string(source.begin.line));
    return place;
}

bool isKnownKey(std::string_view name) {
    for (const HostSettingKey& key : kKeys)
        if (key.key == name) return true;
    return false;
}

// Reads the table's keys into `read`, each value checked against its row.
class Reader {
public:
    Reader(const toml::table& table, std::string_view fileName, HostSettingsRead& read)
        : table_(table), fileName_(fileName), read_(read) {}

    void take(const HostSettingKey& key) {
        const toml::node* node = table_.get(key.key);
        if (!node) return;
        std::visit([&](auto field) { take(*node, key, read_.settings.*field); }, key.field);
    }

    void unknownKeys() {
        for (const auto& [key, node] : table_)
            if (!isKnownKey(key.str()))
                read_.problems.push_back(placeOf(fileName_, key.source()) + ": unknown setting " +
                                         escapedForMessage(key.str()) + " ignored");
    }

private:
    void take(const toml::node& node, const HostSettingKey& key, bool& value) {
        if (auto flag = node.value_exact<bool>())
            value = *flag;
        else
            refuse(node, key);
    }

    void take(const toml::node& node, const HostSettingKey& key, int& value) {
        auto number = node.value_exact<std::int64_t>();
        if (number && *number >= key.lowest && *number <= key.highest)
            value = static_cast<int>(*number);
        else
            refuse(node, key);
    }

    void take(const toml::node& node, const HostSettingKey& key, DisplayMode& value) {
        auto name = node.value_exact<std::string_view>();
        auto mode = name ? displayModeNamed(*name) : std::nullopt;
        if (mode)
            value = *mode;
        else
            refuse(node, key);
    }

    void refuse(const toml::node& node, const HostSettingKey& key) {
        const bool whole = std::holds_alternative<int HostSettings::*>(key.field);
        read_.problems.push_back(placeOf(fileName_, node.source()) + ": " + std::string(key.key) + " must be " +
                                 (whole ? "a whole number from " : "") + valuesOf(key) + "; its default stands");
    }

    const toml::table& table_;
    std::string_view fileName_;
    HostSettingsRead& read_;
};

std::string valueText(bool value) { return value ? "true" : "false"; }
std::string valueText(int value) { return std::to_string(value); }
std::string valueText(DisplayMode mode) { return "\"" + std::string(displayModeName(mode)) + "\""; }

// What changes a key, after its help: "; Ctrl+F10 (--mute)".
std::string changedBy(const HostSettingKey& key) {
    std::string text;
    if (!key.changedBy.empty()) text.append("; ").append(key.changedBy);
    if (!key.options.empty()) text.append(" (").append(key.options).append(")");
    return text;
}

// A key's comment in the file: "# The sound muted: true or false; Ctrl+F10 (--mute)."
std::string commentOn(const HostSettingKey& key) {
    std::string text = "# " + std::string(key.help) + ": " + valuesOf(key) + changedBy(key) + ".\n";
    text[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[2])));
    return text;
}

}  // namespace

std::span<const HostSettingKey> hostSettingKeys() { return kKeys; }

std::string valuesOf(const HostSettingKey& key) {
    if (std::holds_alternative<bool HostSettings::*>(key.field)) return "true or false";
    if (std::holds_alternative<DisplayMode HostSettings::*>(key.field)) return displayModeChoices();
    return std::to_string(key.lowest) + " to " + std::to_string(key.highest);
}

void RunSettings::keep(HostSetting which) {
    for (const HostSettingKey& key : kKeys)
        if (key.which == which) std::visit([&](auto field) { file.*field = inForce.*field; }, key.field);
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
    Reader reader(parsed.table(), fileName, read);
    for (const HostSettingKey& key : kKeys) reader.take(key);
    reader.unknownKeys();
    return read;
}

std::string hostSettingsText(const HostSettings& settings) {
    std::string text =
        "# The host's settings, written anew whenever one is changed in the game\n"
        "# (comments added here are not kept).\n";
    for (const HostSettingKey& key : kKeys) {
        text.append("\n").append(commentOn(key));
        text.append(key.key).append(" = ");
        text.append(std::visit([&](auto field) { return valueText(settings.*field); }, key.field)).append("\n");
    }
    return text;
}

std::string hostSettingsHelp() {
    std::string help;
    for (const HostSettingKey& key : kKeys) {
        std::string line = "  " + std::string(key.key) + " = " + valuesOf(key);
        line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 2, ' ');
        // A key the window changes is named by the window's keys, which the help's
        // own lines explain; another by what it is.
        if (key.changedBy.empty())
            line.append(key.help);
        else
            line.append(key.changedBy);
        if (!key.options.empty()) line.append(" (").append(key.options).append(")");
        help.append(line).append("\n");
    }
    return help;
}

}  // namespace platform
