// The host's settings file as the window keeps it (see platform/host_settings/host_settings.h
// for what it holds): read once at start, and saved whole, in one step, each
// time the player changes a setting in the window, as the user's own file
// (a link to it followed, its permissions kept, flushed to the disk).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host_settings/host_settings.h"

namespace platform {

// The file at `path`: the defaults, without a word, when it is missing; the
// defaults and one line when it cannot be read.
HostSettingsRead loadHostSettings(const std::filesystem::path& path);

// Writes the whole file for `settings` at `path` in place of what was there,
// making its folder when missing. Nothing, or the line for standard error that
// says why it was not saved.
std::optional<std::string> saveHostSettings(const std::filesystem::path& path, const HostSettings& settings);

// How a path is named in these lines: UTF-8 on every system, controls escaped.
std::string pathForMessage(const std::filesystem::path& path);

}  // namespace platform
