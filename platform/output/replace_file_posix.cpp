// Replacing a file on POSIX systems (see replace_file.h). The temporary has no
// name while it is filled where the file system allows it (O_TMPFILE), so that
// a kill before the last steps leaves nothing behind; it is linked in under a
// temporary name only for the rename, which the file system performs in one
// step.
#include "platform/output/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/output/replace_file_parts.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using replace_parts::folderOf;
using replace_parts::temporaryName;
using Cause = ReplaceFailure::Cause;

constexpr int kMostLinks = 40;
constexpr int kNameAttempts = 100;

// Each step throws the failure it meets; replaceFile hands it back.
[[noreturn]] void fail(int error) {
    bool full = error == ENOSPC || error == EDQUOT;
    throw ReplaceFailure{full ? Cause::diskFull : Cause::refused, error};
}

[[noreturn]] void failTaken(Cause cause) { throw ReplaceFailure{cause}; }

// The file that gets the content: `path` itself, or where the link at `path`
// leads (through further links). A link may lead to a file not there yet.
fs::path fileBehind(const fs::path& path, bool& throughLink) {
    fs::path current = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code error;
        fs::path target = fs::read_symlink(current, error);
        if (error) fail(error.value());
        current = folderOf(current) / target;
        throughLink = true;
    }
    fail(ELOOP);
}

// Refuses what the rules keep from being replaced (see ReplaceRules); the
// permission bits the new file is to get when they are the old file's.
std::optional<mode_t> checkReplaceable(const fs::path& file, bool throughLink, const ReplaceRules& rules) {
    struct stat old {};
    if (lstat(file.c_str(), &old) != 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(errno);
    }
    if (S_ISLNK(old.st_mode) && !rules.followLinks) failTaken(Cause::takenByLink);
    // Under a name of the user's own anything but a folder is replaced.
    bool anything = rules.followLinks && !throughLink;
    if (S_ISDIR(old.st_mode) || !(S_ISREG(old.st_mode) || anything)) failTaken(Cause::takenByOther);
    if (!rules.keepPermissions) return std::nullopt;
    if (S_ISREG(old.st_mode) && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(EACCES);
    return old.st_mode & 07777;
}

// 0 when the open unnamed file `fd` now also has the name `name`, else the error.
int linkIn(int fd, const fs::path& name) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Without /proc only a privileged process can name an open file.
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// A new file beside the one it is to replace, whose permission bits are 0666
// less the creation mask. Whatever it holds goes unless it was moved into
// place.
class Temporary {
public:
    explicit Temporary(const fs::path& file) : file_(file) {
#ifdef O_TMPFILE
        fd_ = open(folderOf(file).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(errno);
#endif
        // A file system that keeps no unnamed files.
        for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
            name_ = temporaryName(file, getpid(), attempt);
            fd_ = open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) fail(errno);  // no destructor then: a name taken by another stays
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) unlink(name_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_; }

    void write(std::string_view content) {
        while (!content.empty()) {
            ssize_t written = ::write(fd_, content.data(), content.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) fail(written < 0 ? errno : ENOSPC);
            content.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Gives the file a name when it has none, and closes it.
    void nameAndClose() {
        for (int attempt = 0; name_.empty(); ++attempt) {
            if (attempt == kNameAttempts) fail(EEXIST);
            fs::path name = temporaryName(file_, getpid(), attempt);
            int error = linkIn(fd_, name);
            if (error == 0) name_ = name;
            else if (error != EEXIST) fail(error);
        }
        int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) fail(errno);
    }

    void moveIntoPlace() {
        if (rename(name_.c_str(), file_.c_str()) != 0) fail(errno);
        name_.clear();
    }

private:
    fs::path file_;
    fs::path name_;  // empty while it has none
    int fd_ = -1;
};

void flushFolder(const fs::path& file) {
    int fd = open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The new content is already in place; a folder that cannot be flushed
    // (some file systems refuse) changes nothing about that.
    fsync(fd);
    ::close(fd);
}

void replaceOrFail(const fs::path& path, std::string_view content, const ReplaceRules& rules) {
    bool throughLink = false;
    const fs::path file = rules.followLinks ? fileBehind(path, throughLink) : path;
    auto mode = checkReplaceable(file, throughLink, rules);
    replace_parts::removeStaleTemporaries(file);
    Temporary temporary(file);
    if (mode && fchmod(temporary.fd(), *mode) != 0) fail(errno);
    temporary.write(content);
    if (rules.durable && fsync(temporary.fd()) != 0) fail(errno);
    temporary.nameAndClose();
    // Whatever took the name meanwhile is refused as it would have been before.
    checkReplaceable(file, throughLink, rules);
    temporary.moveIntoPlace();
    if (rules.durable) flushFolder(file);
}

}  // namespace

std::optional<ReplaceFailure> replaceFile(const fs::path& path, std::string_view content, const ReplaceRules& rules) {
    try {
        replaceOrFail(path, content, rules);
    } catch (const ReplaceFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

}  // namespace platform
