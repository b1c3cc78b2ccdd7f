// Output files of a headless run (see out_file.h).
#include "platform/headless/out_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/message_text.h"
#include "platform/system.h"

namespace platform::headless {
namespace {

[[noreturn]] void failFor(const std::filesystem::path& path, const std::string& cause) {
    throw OutputFailure("cannot write " + escapedForMessage(path.string()) + ": " + cause);
}

// Refuses a name that something other than a regular file holds: writing
// there would reach whatever a link points to, or block on a pipe.
void checkFree(const std::filesystem::path& path) {
    int error = 0;
    switch (entryKind(path, error)) {
        case EntryKind::none:
        case EntryKind::regular:
            return;
        case EntryKind::link:
            failFor(path, "the name is taken by a link");
        case EntryKind::other:
            failFor(path, "the name is taken by something that is not a regular file");
        case EntryKind::unknown:
            failFor(path, std::strerror(error));
    }
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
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
    removeQuietly(temporary);  // ours, from an earlier run with the same process id
    int fd = openNewFile(temporary);
    if (fd < 0) failFor(path, std::strerror(errno));
    int error = writeAll(fd, content);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) checkFree(path);
    if (error == 0) error = renameOver(temporary, path);
    if (error != 0) {
        removeQuietly(temporary);
        failFor(path, std::strerror(error));
    }
}

OutLog::OutLog(std::filesystem::path path) : path_(std::move(path)) {
    checkFree(path_);
    // No O_TRUNC before the file is known to be a regular one of its own.
    int fd = openLogFile(path_);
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
    removeQuietly(path_);
    failFor(path_, std::strerror(error));
}

}  // namespace platform::headless
