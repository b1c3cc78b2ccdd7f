// Writing the delay file (see delay_file.h). The new content is made whole in a
// temporary file in the same folder before the rename, which the file system
// performs in one step; the folder is flushed afterwards so that the rename
// itself survives a power cut.
#include "pacer/delay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/numbers.h"
#include "platform/platform.h"

namespace pacer {

namespace {

constexpr int kTemporaryNameAttempts = 100;

[[noreturn]] void failWith(int error) {
    bool full = error == ENOSPC || error == EDQUOT;
    throw platform::PlatformFailure(full ? platform::kDiskFull : platform::kPathFileAccessError);
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permission bits the new file gets: the old file's, or none of its own
// when there is no old file (the creation mask decides). Refuses a file that
// may not be replaced: one without any write permission bit counts as
// read-only for everybody, the superuser included.
mode_t checkReplaceable(const std::string& path, bool& exists) {
    struct stat old {};
    exists = false;
    if (lstat(path.c_str(), &old) != 0) {
        if (errno == ENOENT) return 0;
        failWith(errno);
    }
    exists = true;
    if (S_ISDIR(old.st_mode)) failWith(EISDIR);
    if (S_ISREG(old.st_mode) && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) failWith(EACCES);
    return old.st_mode & 07777;
}

// A new file beside `path`, open for writing; its name goes to `name`.
int createTemporary(const std::string& path, std::string& name) {
    std::string stem = folderOf(path) + "/." + baseNameOf(path) + ".new-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = stem + std::to_string(attempt);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) failWith(errno);
    }
    failWith(EEXIST);
}

// 0 when all of `content` is on the disk, else the error.
int writeAndFlush(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : ENOSPC;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return fsync(fd) == 0 ? 0 : errno;
}

void flushFolder(const std::string& path) {
    int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The new content is already in place; a folder that cannot be flushed
    // (some file systems refuse) changes nothing about that.
    fsync(fd);
    close(fd);
}

}  // namespace

std::string delayFileContent(float delay) { return platform::numberText(delay) + "\r\n"; }

void replaceFile(const std::string& path, const std::string& content) {
    bool exists = false;
    mode_t mode = checkReplaceable(path, exists);
    std::string temporary;
    int fd = createTemporary(path, temporary);
    int error = exists && fchmod(fd, mode) != 0 ? errno : 0;
    if (error == 0) error = writeAndFlush(fd, content);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        failWith(error);
    }
    flushFolder(path);
}

}  // namespace pacer
