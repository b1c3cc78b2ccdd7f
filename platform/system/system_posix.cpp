// The POSIX forms of the system services (see system.h).
#include "platform/system/system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace platform {

std::tm localTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

std::FILE* openFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::FILE* createNewFile(const std::filesystem::path& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) close(fd);
    return file;
}

// A second name, then the first one gone: link() never replaces. Where the
// file system has no links, a rename after a look, which leaves a moment in
// which another program could take the name.
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST || errno == ENOENT || errno == EACCES || errno == EROFS || errno == ENOSPC) return errno;
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int entryStatus(const std::string& path, struct stat& info) { return lstat(path.c_str(), &info) == 0 ? 0 : errno; }

EntryKind entryKind(const std::filesystem::path& path, int& error) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        error = errno;
        return errno == ENOENT ? EntryKind::none : EntryKind::unknown;
    }
    if (S_ISLNK(info.st_mode)) return EntryKind::link;
    return S_ISREG(info.st_mode) ? EntryKind::regular : EntryKind::other;
}

// Opened without blocking, so that a pipe put in its place after a check
// fails too; blocking again once it is known to be a regular file.
std::FILE* openRegularFile(const std::string& name) {
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

// No O_TRUNC before the file is known to be a regular one.
std::FILE* openLogFile(const std::filesystem::path& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0) {
        int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

// The standard streams are always the starter's.
void reachParentConsole() {}

bool standardStreamsAreTerminal() { return isatty(0) && isatty(1); }

bool standardOutputDrawsInColour() {
    const char* terminal = std::getenv("TERM");
    return isatty(1) && !(terminal && std::string_view(terminal) == "dumb");
}

bool writeToConsole(std::string_view) { return false; }

long currentProcess() { return getpid(); }

bool processIsAlive(long id) { return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH; }

std::filesystem::path pathOfNarrowName(const std::string& name) { return name; }

int openFileSize(std::FILE* file, std::uintmax_t& size) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0) return errno;
    size = static_cast<std::uintmax_t>(info.st_size);
    return 0;
}

int cutOpenFile(std::FILE* file, std::uintmax_t size) {
    return ::ftruncate(::fileno(file), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

// Opened without blocking, since a pipe would wait for a reader: ENXIO is a
// pipe without one, or a device without its hardware. Blocking again once it
// is known to be a regular file, to be written like any other.
std::FILE* openRegularFileToAppend(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO || errno == EISDIR) errno = EINVAL;
        return nullptr;
    }
    struct stat info {};
    int flags = 0;
    if (::fstat(fd, &info) != 0 || (flags = ::fcntl(fd, F_GETFL)) < 0) {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "ab");
    if (!file) ::close(fd);
    return file;
}

const char* environmentValue(const char* name) { return std::getenv(name); }

std::vector<std::string> commandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

// Byte for byte: a file here may have a name that is no UTF-8, and it is still
// to be found.
std::filesystem::path pathOfUtf8(const std::string& name) { return name; }

std::FILE* openRegularFile(const std::filesystem::path& path) { return openRegularFile(path.native()); }

}  // namespace platform
