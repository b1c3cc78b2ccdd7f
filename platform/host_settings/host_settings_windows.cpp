// Where the host's settings live on Windows: the roaming application data.
#include <cstdlib>

#include "platform/host_settings/host_settings.h"

namespace platform {

std::optional<std::filesystem::path> hostSettingsPath(const ProgramInfo& program) {
    // Wide, so that a folder outside the ANSI code page keeps its name.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || !*appData) return std::nullopt;
    return std::filesystem::path(appData) / std::filesystem::path(std::string(program.appDataFolder)) /
           "settings.toml";
}

}  // namespace platform
