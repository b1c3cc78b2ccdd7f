// Where the host's settings live on POSIX systems, the XDG configuration
// folder, and how the file is replaced there: written whole and flushed to the
// disk under a temporary name beside it, then renamed over it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/host_settings.h"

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

int replaceSettingsFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::path temporary = path;
    temporary.replace_filename("." + path.filename().string() + ".new-" + std::to_string(getpid()));
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    for (std::size_t done = 0; error == 0 && done < content.size();) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno != EINTR) error = errno;
        if (written > 0) done += static_cast<std::size_t>(written);
    }
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) unlink(temporary.c_str());
    return error;
}

}  // namespace platform
