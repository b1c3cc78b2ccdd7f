// Writing the delay file (see delay_file.h). The new content is made whole in a
// temporary file in the folder of the file it replaces before the rename,
// which the file system performs in one step; the folder is flushed afterwards
// so that the rename itself survives a power cut.
#include "pacer/delay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "pacer/temporary_file.h"
#include "platform/numbers.h"
#include "platform/platform.h"

namespace pacer {

namespace {

constexpr int kMostLinks = 40;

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

std::string readLink(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) failWith(errno);
    if (static_cast<std::size_t>(length) == target.size()) failWith(ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// The file that gets the new content: `path` itself, or where the link at
// `path` leads (through further links), so that a link stays a link. A link
// may lead to a file that is not there yet.
std::string fileBehind(const std::string& path, bool& throughLink) {
    std::string current = path;
    throughLink = false;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target = readLink(current);
        current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
        throughLink = true;
    }
    failWith(ELOOP);
}

// The permission bits the new file gets: the old file's, or none of its own
// when there is no old file (the creation mask decides). Refuses a file that
// may not be replaced: one without any write permission bit counts as
// read-only for everybody, the superuser included. Behind a link only a
// regular file is replaced: renaming over a device or a pipe that a link
// leads to would take it away from everybody else.
mode_t checkReplaceable(const std::string& file, bool throughLink, bool& exists) {
    struct stat old {};
    exists = false;
    if (lstat(file.c_str(), &old) != 0) {
        if (errno == ENOENT) return 0;
        failWith(errno);
    }
    exists = true;
    if (S_ISDIR(old.st_mode)) failWith(EISDIR);
    if (throughLink && !S_ISREG(old.st_mode)) failWith(EACCES);
    if (S_ISREG(old.st_mode) && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) failWith(EACCES);
    return old.st_mode & 07777;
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

void replaceFile(const std::string& path, const std::string& content) {
    bool throughLink = false, exists = false;
    std::string file = fileBehind(path, throughLink);
    mode_t mode = checkReplaceable(file, throughLink, exists);
    std::string folder = folderOf(file), baseName = baseNameOf(file);
    removeStaleTemporaries(folder, baseName);
    TemporaryFile temporary = createTemporary(folder, baseName);
    if (temporary.fd < 0) failWith(errno);
    int error = exists && fchmod(temporary.fd, mode) != 0 ? errno : 0;
    if (error == 0) error = writeAndFlush(temporary.fd, content);
    if (error == 0) error = nameTemporary(temporary);
    if (close(temporary.fd) != 0 && error == 0) error = errno;
    if (error == 0 && rename(temporary.name.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        if (temporary.named) unlink(temporary.name.c_str());
        failWith(error);
    }
    flushFolder(file);
}

}  // namespace pacer
