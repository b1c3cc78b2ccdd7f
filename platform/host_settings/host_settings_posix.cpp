// Where the host's settings live on POSIX systems: the XDG configuration folder.
#include <cstdlib>

#include "platform/host_settings/host_settings.h"

namespace platform {

namespace {

// A relative or empty value is not valid and counts as unset.
std::optional<std::filesystem::path> absoluteFolder(const char* value) {
    if (!value || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> hostSettingsPath(const ProgramInfo& program) {
    auto base = absoluteFolder(std::getenv("XDG_CONFIG_HOME"));
    if (!base) {
        auto home = absoluteFolder(std::getenv("HOME"));
        if (!home) return std::nullopt;
        base = *home / ".config";
    }
    return *base / program.settingsFolder / "settings.toml";
}

}  // namespace platform
