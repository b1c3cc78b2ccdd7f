// The host's own settings, kept between runs in a small TOML file in the
// player's configuration folder (never the game's: those last for one run):
// how loud, muted or not, fullscreen or not, how the picture is drawn, whether
// the game stops while the player is away, and the window's size. This is the
// file's model and place; the window reads and saves the file itself
// (platform/host_settings/settings_file.h).
//
// Reading never fails: a file that does not parse is ignored whole, and a bad
// value keeps its default; each is one line for standard error. Saving writes
// the whole file anew, so comments the player added are not kept; but what
// this release does not take (a key it does not know, written by a newer one,
// or a value it refused) is written back as it was, and a file that was not
// read whole is never written over (settings_file.h).
//
// A run keeps two sets: what the file holds and what is in force. Options on
// the command line change only what is in force, for that run; a change the
// player makes in the game changes both, one setting at a time, so that a save
// never writes an option of the command line into the file.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/host_settings/display_mode.h"
#include "platform/program.h"

namespace platform {

struct HostSettings {
    int volumePercent = 100;  // 0 to 100
    bool muted = false;
    bool fullscreen = false;
    DisplayMode display = DisplayMode::sharp;
    bool pauseWhenAway = true;
    // The window's inner size in pixels; 0 x 0 is the window's own default.
    int windowWidth = 0;
    int windowHeight = 0;
    // Whether the window and the page show their notices for a moment (a
    // screenshot saved, the display mode, the sound, who joined).
    bool notices = true;

    bool operator==(const HostSettings&) const = default;
};

inline constexpr int kLargestWindowSide = 16384;

// One of the settings, as the player changes it; the window's size is one.
enum class HostSetting { volume, mute, fullscreen, display, pauseWhenAway, windowSize, notices };

// An entry of the file that this release did not take: a key it does not
// know, or one whose value it refused, as TOML that means what the file said.
struct UntakenSetting {
    std::string key;
    std::string text;     // "key = value\n", or a table of its own
    bool table = false;   // a [table] (or [[array]]), which goes after the plain keys
    bool operator==(const UntakenSetting&) const = default;
};

struct RunSettings {
    HostSettings file = {};     // what the file holds, as the next save writes it
    HostSettings inForce = {};  // what this run goes by
    // What the file held that was not taken, written back with the rest.
    std::vector<UntakenSetting> untaken = {};

    // The player changed `which` in the game: the file takes what is in force
    // for it, and for it alone (a value the file had that was refused goes).
    void keep(HostSetting which);
};

// One key of the file. Everything that goes key by key (the reader, the
// writer, keep, the check for unknown keys, the help) walks the table of them,
// so that a new setting is a field above and a row in host_settings.cpp.
struct HostSettingKey {
    std::string_view key;  // as written in the file
    HostSetting which;     // the change of the player's that it belongs to
    // Where its value lives. The field's type is the key's kind, and its value in
    // HostSettings{} the key's default.
    std::variant<bool HostSettings::*, int HostSettings::*, DisplayMode HostSettings::*> field;
    int lowest = 0;  // a whole number's range
    int highest = 0;
    std::string_view help = {};       // what it is, in a few words
    std::string_view changedBy = {};  // the window's keys that change it, if any
    std::string_view options = {};    // the command line's options that go over it for a run
    // Whether a browser uses it: one that does not is neither taken nor
    // written there, only kept as it was found.
    bool inBrowser = true;
};

std::span<const HostSettingKey> hostSettingKeys();
// What `key` may hold, as a reader is told: "true or false", "0 to 100", ...
std::string valuesOf(const HostSettingKey& key);

// How a settings file was found, which says what a save may do with it.
enum class FileFound {
    whole,     // read whole, or missing: a save writes it anew
    notWhole,  // read but not whole (it does not parse, or is too long): kept
               // aside, as it is, before anything is saved in its place
    unread,    // not read (not a regular file, a link to nothing, refused):
               // never saved over during the run
};

struct HostSettingsRead {
    HostSettings settings;
    // One line each, naming `fileName` (and the key and line where there is
    // one), for standard error.
    std::vector<std::string> problems;
    FileFound found = FileFound::whole;
    std::vector<UntakenSetting> untaken;  // in the order the file has them

    // The two sets of a run that starts from this file.
    RunSettings run() const { return {settings, settings, untaken}; }
};

// Where the settings are kept and who keeps them, for the words of their file:
// its opening comment, and, in a browser's storage, only what applies there.
struct SettingsHome {
    std::string_view program = {};  // who writes them, by the program's title
    std::string place = {};         // where they live, as a player would look for them
    bool browser = false;           // a browser's storage for the page
};

// The settings in `text`, the contents of the file `fileName` kept at `home`.
HostSettingsRead readHostSettings(std::string_view text, std::string_view fileName, const SettingsHome& home = {});
// The whole file for `settings`, with a comment on each key, and `untaken`
// each where it was: a refused value in its key's place, the unknown keys
// after the known ones, tables last.
std::string hostSettingsText(const HostSettings& settings, std::span<const UntakenSetting> untaken = {},
                             const SettingsHome& home = {});
// The whole file for a run's `file` half and what it did not take.
inline std::string hostSettingsText(const RunSettings& run, const SettingsHome& home = {}) {
    return hostSettingsText(run.file, run.untaken, home);
}
// The lines of --help on the file's keys, one a key, each ending in a newline.
std::string hostSettingsHelp();

// Where the file lives: $XDG_CONFIG_HOME/FOLDER/settings.toml (~/.config when
// that is unset or not absolute), FOLDER being the program's settingsFolder, on
// POSIX systems; %APPDATA%\FOLDER\settings.toml, FOLDER being its
// appDataFolder, on Windows; nothing when neither the variable nor a home
// folder is set.
std::optional<std::filesystem::path> hostSettingsPath(const ProgramInfo& program);

}  // namespace platform
