// Output files of a headless run (see out_file.h).
#include "platform/headless/out_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::headless {
namespace {

[[noreturn]] void failFor(const std::filesystem::path& path, const std::string& cause) {
    throw OutputFailure("cannot write " + path.string() + ": " + cause);
}

// Refuses a name that something other than a regular file holds: writing
// there would reach whatever a link points to, or block on a pipe.
void checkFree(const std::filesystem::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return;
        failFor(path, std::strerror(errno));
    }
    if (S_ISLNK(info.st_mode)) failFor(path, "the name is taken by a link");
    if (!S_ISREG(info.st_mode)) failFor(path, "the name is taken by something that is not a regular file");
}

// 0 when all of `content` went to `fd`, else the error.
int writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : ENOSPC;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

std::filesystem::path temporaryFor(const std::filesystem::path& path) {
    return path.parent_path() / ("." + path.filename().string() + "." + std::to_string(getpid()) + ".part");
}

}  // namespace

void writeOutFile(const std::filesystem::path& path, std::string_view content) {
    checkFree(path);
    auto temporary = temporaryFor(path);
    unlink(temporary.c_str());  // ours, from an earlier run with the same process id
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) failFor(path, std::strerror(errno));
    int error = writeAll(fd, content);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) checkFree(path);
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        failFor(path, std::strerror(error));
    }
}

OutLog::OutLog(std::filesystem::path path) : path_(std::move(path)) {
    checkFree(path_);
    // No O_TRUNC before the file is known to be a regular one of its own.
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) failFor(path_, std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0) {
        int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(fd);
        failFor(path_, std::strerror(error));
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
        int error = errno;
        close(fd);
        failFor(path_, std::strerror(error));
    }
}

OutLog::~OutLog() {
    if (file_) std::fclose(file_);
}

void OutLog::add(std::string_view line) {
    if (!file_) return;
    errno = 0;
    bool whole = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF &&
                 std::fflush(file_) == 0;
    if (!whole) fail(errno != 0 ? errno : EIO);
}

void OutLog::fail(int error) {
    std::fclose(file_);
    file_ = nullptr;
    unlink(path_.c_str());
    failFor(path_, std::strerror(error));
}

}  // namespace platform::headless
