// The Windows forms of the system services (see system.h).
#include "platform/system/system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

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

int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), 0)) return 0;  // without MOVEFILE_REPLACE_EXISTING
    const DWORD cause = GetLastError();
    if (cause == ERROR_ALREADY_EXISTS || cause == ERROR_FILE_EXISTS) return EEXIST;
    if (cause == ERROR_FILE_NOT_FOUND || cause == ERROR_PATH_NOT_FOUND) return ENOENT;
    if (cause == ERROR_DISK_FULL || cause == ERROR_HANDLE_DISK_FULL) return ENOSPC;
    return EACCES;
}

int entryStatus(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0 ? 0 : errno; }

EntryKind entryKind(const std::filesystem::path& path, int& error) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD cause = GetLastError();
        bool missing = cause == ERROR_FILE_NOT_FOUND || cause == ERROR_PATH_NOT_FOUND;
        error = missing ? ENOENT : EACCES;
        return missing ? EntryKind::none : EntryKind::unknown;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::link;
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? EntryKind::other : EntryKind::regular;
}

// A pipe or a device by that name is opened and then refused: opening does
// not wait on either on Windows.
std::FILE* openRegularFile(const std::string& name) { return openRegularFile(pathOfNarrowName(name)); }

// Emptied only once the file is known to be a regular one.
std::FILE* openLogFile(const std::filesystem::path& path) {
    int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG || _chsize(fd, 0) != 0) {
        int error = (info.st_mode & _S_IFMT) == _S_IFREG ? errno : EINVAL;
        _close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        int error = errno;
        _close(fd);
        errno = error;
    }
    return file;
}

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

bool standardOutputDrawsInColour() {
#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
    constexpr DWORD ENABLE_VIRTUAL_TERMINAL_PROCESSING = 0x0004;
#endif
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(output, &mode)) return false;
    // A console before Windows 10 refuses the mode, and shows the sequences as text.
    if (!SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    return SetConsoleOutputCP(CP_UTF8) != 0;
}

bool writeToConsole(std::string_view utf8) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(output, &mode)) return false;
    if (utf8.empty()) return true;
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    // A console may take less than it was given at once.
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        const auto part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(output, wide.data() + done, part, &written, nullptr) || written == 0) break;
        done += written;
    }
    return true;
}

long currentProcess() { return static_cast<long>(GetCurrentProcessId()); }

bool processIsAlive(long id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at
    DWORD status = 0;
    bool running = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::filesystem::path pathOfNarrowName(const std::string& name) {
    if (name.empty()) return {};
    int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
    return wide;
}

int openFileSize(std::FILE* file, std::uintmax_t& size) {
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) != 0) return errno;
    size = static_cast<std::uintmax_t>(info.st_size);
    return 0;
}

int cutOpenFile(std::FILE* file, std::uintmax_t size) { return _chsize_s(_fileno(file), static_cast<__int64>(size)); }

// Opening does not wait on a pipe or a device on Windows; they are opened and
// then refused. A folder is refused at the open, as a denial of access.
std::FILE* openRegularFileToAppend(const std::filesystem::path& path) {
    int fd = _wopen(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        const int cause = errno;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        errno = cause == EACCES && folder ? EINVAL : cause;
        return nullptr;
    }
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "ab");
    if (!file) _close(fd);
    return file;
}

namespace {

std::string utf8Of(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

std::wstring wideOf(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

struct LocalMemory {
    void operator()(void* memory) const { LocalFree(memory); }
};

}  // namespace

// Asked of the system rather than of the C library, whose wide environment
// may be made from its narrow one, where the lost characters stay lost. Each
// value is kept for the rest of the run, since the pointer handed out must
// stay valid.
const char* environmentValue(const char* name) {
    const std::wstring wideName = wideOf(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
        if (length < value.size()) {
            value.resize(length);
            break;
        }
        value.resize(length);  // the length with the NUL, which did not fit
    }
    static std::mutex guard;
    static std::set<std::string> kept;
    const std::lock_guard<std::mutex> lock(guard);
    return kept.insert(utf8Of(value)).first->c_str();
}

// Split by the system's rules for a command line, which are the C library's
// for argv but for rare runs of double quotes.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalMemory> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(utf8Of(wide.get()[i]));
    return arguments;
}

std::filesystem::path pathOfUtf8(const std::string& name) { return wideOf(name); }

std::FILE* openRegularFile(const std::filesystem::path& path) {
    int fd = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return nullptr;
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (!file) _close(fd);
    return file;
}

}  // namespace platform
