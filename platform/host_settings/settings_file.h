// The host's settings file as the window keeps it (see platform/host_settings/host_settings.h
// for what it holds): read once at start, and saved whole, in one step, each
// time the player changes a setting in the window, as the user's own file
// (a link to it followed, its permissions kept, flushed to the disk).
//
// What the player wrote is never lost. A file read but not whole (it does not
// parse, or is too long) is kept aside, unchanged, under a name that says so
// ("settings.toml.bad", never over an earlier one) before the first save
// writes a new one, and the player is told once where it went. One that could
// not be read at all (a pipe or a folder in its place, a link to nothing, no
// permission) is never saved over while the game runs: the first change says
// so, and the game goes on with its settings for the run. Keeping the first
// aside rather than not saving lets the player's changes last while the bytes
// stay on the disk; the second cannot be moved aside as a file can, and is
// most often something the player made so on purpose.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/host_settings/host_settings.h"

namespace platform {

// The file at `path`: the defaults, without a word, when it is missing; the
// defaults and one line when it cannot be read (found unread) or is too long
// (found not whole); else what readHostSettings makes of it.
HostSettingsRead loadHostSettings(const std::filesystem::path& path);

// Writes the whole file for `settings` and `untaken` at `path` in place of
// what was there, making its folder when missing, its opening comment naming
// `program` as the one that writes it. Nothing, or the line for standard
// error that says why it was not saved.
std::optional<std::string> saveHostSettings(const std::filesystem::path& path, const HostSettings& settings,
                                            std::span<const UntakenSetting> untaken = {},
                                            std::string_view program = {});

// How the file's opening comment names where it lives: its path, the home
// folder written "~" (on Windows %USERPROFILE% stays as it is).
std::string settingsPlace(const std::filesystem::path& path);

// Moves the file at `path` (behind a link, the file it leads to) aside,
// unchanged, as NAME.bad beside it, or NAME.bad-2 and on, never over an
// earlier one: the new name, or the errno of why it could not be moved
// (EEXIST when every name is taken).
std::variant<std::filesystem::path, int> keepAside(const std::filesystem::path& path);

// A run's saves of its settings file, by how the file was found at start.
class SettingsFileKeeper {
public:
    // `program`: the title of the program that writes it, for its comment.
    SettingsFileKeeper(std::filesystem::path path, FileFound found, std::string program = {})
        : path_(std::move(path)), found_(found), program_(std::move(program)) {}

    struct Saved {
        std::optional<std::string> problem;              // for standard error: why nothing was saved
        std::optional<std::filesystem::path> keptAside;  // where the file not read whole went, this time
    };
    Saved save(const RunSettings& settings);

private:
    std::filesystem::path path_;
    FileFound found_;
    std::string program_;
    bool refusalSaid_ = false;
};

// How a path is named in these lines: UTF-8 on every system, controls escaped.
std::string pathForMessage(const std::filesystem::path& path);

}  // namespace platform
