// Where the host's settings live on Windows, the roaming application data, and
// how the file is replaced there: written whole under a temporary name beside
// it, then moved over it in one step.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/host_settings.h"

namespace platform {

std::optional<std::filesystem::path> hostSettingsPath(const ProgramInfo& program) {
    // Wide, so that a folder outside the ANSI code page keeps its name.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || !*appData) return std::nullopt;
    return std::filesystem::path(appData) / std::filesystem::path(std::string(program.appDataFolder)) /
           "settings.toml";
}

int replaceSettingsFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::path temporary = path;
    temporary.replace_filename(L"." + path.filename().wstring() + L".new-" + std::to_wstring(GetCurrentProcessId()));
    std::FILE* out = _wfopen(temporary.c_str(), L"wbN");
    if (!out) return errno;
    int error = 0;
    if (std::fwrite(content.data(), 1, content.size(), out) != content.size()) error = errno ? errno : EIO;
    if (std::fflush(out) != 0 && error == 0) error = errno;
    if (std::fclose(out) != 0 && error == 0) error = errno;
    if (error == 0 && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    if (error != 0) _wremove(temporary.c_str());
    return error;
}

}  // namespace platform
