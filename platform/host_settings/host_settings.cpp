// The host's settings file (see host_settings.h), read with TOML++. Each key
// is a row of kKeys; the reader, the writer, keep and the help walk the rows.
#include "platform/host_settings/host_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <utility>

#include "platform/forms/message_text.h"

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
// TOML++ 3.3 asserts, and in an optimised clang build assumes, what some broken
// files break (an array such as "[2, }"), then refuses the file as it should:
// its checks do nothing here, so that they neither abort the game nor let the
// compiler take them for granted (fuzz_host_settings found it; see also
// platform/CMakeLists.txt on its white-space test).
#ifdef NDEBUG
#define SETTINGS_BUILT_WITH_NDEBUG
#undef NDEBUG
#endif
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>
#ifdef SETTINGS_BUILT_WITH_NDEBUG
#define NDEBUG
#endif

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
     .options = "--no-pause",
     .inBrowser = false},
    {.key = "window_width",
     .which = HostSetting::windowSize,
     .field = &HostSettings::windowWidth,
     .lowest = 0,
     .highest = kLargestWindowSide,
     .help = "the window's width after a resize",
     .options = "--scale",
     .inBrowser = false},
    {.key = "window_height",
     .which = HostSetting::windowSize,
     .field = &HostSettings::windowHeight,
     .lowest = 0,
     .highest = kLargestWindowSide,
     .help = "the window's height after a resize",
     .options = "--scale",
     .inBrowser = false},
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

std::optional<UntakenSetting> untakenEntry(std::string_view key, const toml::node& node);

// Reads the table's keys into `read`, each value checked against its row, and
// keeps what it does not take.
class Reader {
public:
    Reader(const toml::table& table, std::string_view fileName, HostSettingsRead& read)
        : table_(table), fileName_(fileName), read_(read) {}

    void take(const HostSettingKey& key) {
        const toml::node* node = table_.get(key.key);
        if (!node) return;
        std::visit([&](auto field) { take(*node, key, read_.settings.*field); }, key.field);
    }

    // A key this home does not use: written back as it was, never a problem.
    void keepAsFound(const HostSettingKey& key) {
        for (const auto& [name, value] : table_)
            if (name.str() == key.key) leave(name, value);
    }

    void unknownKeys() {
        for (const auto& [key, node] : table_) {
            if (isKnownKey(key.str())) continue;
            read_.problems.push_back(placeOf(fileName_, key.source()) + ": unknown setting " +
                                     escapedForMessage(key.str()) + " ignored");
            leave(key, node);
        }
    }

    // The untaken entries, in the order the file has them.
    void finish() {
        std::stable_sort(untaken_.begin(), untaken_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [place, entry] : untaken_) read_.untaken.push_back(std::move(entry));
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
        for (const auto& [name, value] : table_)
            if (name.str() == key.key) leave(name, value);
    }

    // Keeps what the file says for `key` to be written back as it was; what
    // cannot be makes the file one that is kept aside before a save.
    void leave(const toml::key& key, const toml::node& node) {
        const toml::source_position at = key.source().begin;
        if (auto entry = untakenEntry(key.str(), node)) {
            untaken_.emplace_back(std::pair{at.line, at.column}, std::move(*entry));
            return;
        }
        read_.found = FileFound::notWhole;
        read_.problems.push_back(placeOf(fileName_, key.source()) + ": " + escapedForMessage(key.str()) +
                                 " cannot be written back as it is; the file is kept aside at the first save");
    }

    const toml::table& table_;
    std::string_view fileName_;
    HostSettingsRead& read_;
    std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, UntakenSetting>> untaken_;
};

// `node` under `key`, as TOML++ writes it; nothing when that does not read
// back to the same (TOML++ 3.3 writes a key holding ' without quotes).
std::optional<UntakenSetting> untakenEntry(std::string_view key, const toml::node& node) {
    toml::table alone;
    node.visit([&](const auto& value) { alone.insert(key, value); });
    std::ostringstream out;
    // Strings in double quotes, escaped: TOML++ 3.3 writes a literal
    // multi-line string that holds ''' as it is, which does not read back.
    constexpr auto kFlags = toml::toml_formatter::default_flags & ~toml::format_flags::indentation &
                            ~toml::format_flags::allow_multi_line_strings;
    out << toml::toml_formatter(alone, kFlags);
    std::string text = out.str();
    while (text.starts_with('\n')) text.erase(0, 1);
    if (!text.ends_with('\n')) text += '\n';
    const toml::parse_result back = toml::parse(text);
    if (!back || back.table() != alone) return std::nullopt;
    const bool table = text.starts_with('[');
    return UntakenSetting{std::string(key), std::move(text), table};
}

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
// A browser has the window's keys, and no command line.
std::string commentOn(const HostSettingKey& key, bool browser) {
    std::string text = "# " + std::string(key.help) + ": " + valuesOf(key);
    if (browser && !key.changedBy.empty()) text.append("; ").append(key.changedBy);
    if (!browser) text.append(changedBy(key));
    text.append(".\n");
    text[2] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[2])));
    return text;
}

// What the file is, in a player's words: whose settings, where they live,
// and that the program writes them itself.
std::string openingComment(const SettingsHome& home) {
    const std::string who = home.program.empty() ? "The" : std::string(home.program) + "'s";
    const std::string writer = home.program.empty() ? "It" : std::string(home.program);
    std::string text = "# " + who + (home.browser ? " sound and display settings" : " window and sound settings");
    if (!home.place.empty()) text.append(", kept between runs in\n# ").append(home.place);
    text.append(".\n# ").append(writer);
    text.append(home.browser ? " writes them itself when one is changed on the page.\n"
                             : " writes this file itself when a setting is changed in its window.\n");
    return text + "# Comments added here are not kept; keys it does not know are.\n";
}

}  // namespace

std::span<const HostSettingKey> hostSettingKeys() { return kKeys; }

std::string valuesOf(const HostSettingKey& key) {
    if (std::holds_alternative<bool HostSettings::*>(key.field)) return "true or false";
    if (std::holds_alternative<DisplayMode HostSettings::*>(key.field)) return displayModeChoices();
    return std::to_string(key.lowest) + " to " + std::to_string(key.highest);
}

void RunSettings::keep(HostSetting which) {
    for (const HostSettingKey& key : kKeys) {
        if (key.which != which) continue;
        std::visit([&](auto field) { file.*field = inForce.*field; }, key.field);
        std::erase_if(untaken, [&](const UntakenSetting& entry) { return entry.key == key.key; });
    }
}

HostSettingsRead readHostSettings(std::string_view text, std::string_view fileName, const SettingsHome& home) {
    HostSettingsRead read;
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        read.problems.push_back(placeOf(fileName, error.source()) + ": " +
                                escapedForMessage(error.description()) + "; the file is ignored");
        read.found = FileFound::notWhole;
        return read;
    }
    Reader reader(parsed.table(), fileName, read);
    for (const HostSettingKey& key : kKeys) {
        if (home.browser && !key.inBrowser)
            reader.keepAsFound(key);
        else
            reader.take(key);
    }
    reader.unknownKeys();
    reader.finish();
    return read;
}

std::string hostSettingsText(const HostSettings& settings, std::span<const UntakenSetting> untaken,
                             const SettingsHome& home) {
    const auto untakenFor = [&](std::string_view name) -> const UntakenSetting* {
        for (const UntakenSetting& entry : untaken)
            if (entry.key == name) return &entry;
        return nullptr;
    };
    std::string text = openingComment(home);
    std::vector<std::string_view> written;
    for (const HostSettingKey& key : kKeys) {
        if (home.browser && !key.inBrowser) continue;  // below, as it was found, if it was
        text.append("\n").append(commentOn(key, home.browser));
        // A value the file had that this release refused stays as it was; a
        // table of that name goes with the tables below.
        if (const UntakenSetting* entry = untakenFor(key.key)) {
            if (!entry->table) text.append(entry->text);
            if (!entry->table) written.push_back(key.key);
            continue;
        }
        text.append(key.key).append(" = ");
        text.append(std::visit([&](auto field) { return valueText(settings.*field); }, key.field)).append("\n");
    }
    bool keptSaid = false;
    for (bool tables : {false, true}) {
        for (const UntakenSetting& entry : untaken) {
            if (entry.table != tables || std::find(written.begin(), written.end(), entry.key) != written.end())
                continue;
            if (!keptSaid)
                text.append(home.browser ? "\n# Kept as they were: what the browser does not use or know.\n"
                                         : "\n# Kept as they were: keys this release does not know or take.\n");
            keptSaid = true;
            text.append(entry.text);
        }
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
