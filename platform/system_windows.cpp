// The Windows forms of the system services (see system.h).
#include "platform/system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

bool isConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

std::tm localTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
}

// msvcrt's fopen ignores the "x" of "wbx", so the exclusive create is asked of
// the system itself.
std::FILE* createNewFile(const std::filesystem::path& path) {
    int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) _close(fd);
    return file;
}

int entryStatus(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0 ? 0 : errno; }

// Windows always draws OpenGL through the display driver.
bool mayHaveGraphicsCard() { return true; }

void reachParentConsole() {
    const bool outputMissing = !GetStdHandle(STD_OUTPUT_HANDLE);
    const bool errorsMissing = !GetStdHandle(STD_ERROR_HANDLE);
    if (!(outputMissing || errorsMissing) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (outputMissing) std::freopen("CONOUT$", "w", stdout);
    if (errorsMissing) std::freopen("CONOUT$", "w", stderr);
}

// isatty is true for NUL as well, so it is asked whether the handles are
// consoles.
bool standardStreamsAreTerminal() { return isConsole(STD_INPUT_HANDLE) && isConsole(STD_OUTPUT_HANDLE); }

}  // namespace platform
