// The temporary beside the delay file (see temporary_file.h).
#include "pacer/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "pacer/temporary_name.h"

namespace pacer {

namespace {

constexpr int kNameAttempts = 100;

std::string namePrefixFor(const std::string& folder, const std::string& baseName) {
    return folder + "/" + temporaryStem(baseName) + std::to_string(getpid()) + "-";
}

bool isAlive(long pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// A named temporary, for file systems that keep no unnamed files.
void createNamed(TemporaryFile& file) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        file.name = file.namePrefix + std::to_string(attempt);
        file.fd = open(file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (file.fd >= 0) {
            file.named = true;
            return;
        }
        if (errno != EEXIST) return;
    }
}

// 0 when the open unnamed file `fd` now also has the name `name`, else the error.
int linkIn(int fd, const std::string& name) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Without /proc only a privileged process can name an open file.
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

}  // namespace

TemporaryFile createTemporary(const std::string& folder, const std::string& baseName) {
    TemporaryFile file;
    file.namePrefix = namePrefixFor(folder, baseName);
#ifdef O_TMPFILE
    file.fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return file;
#endif
    createNamed(file);
    return file;
}

int nameTemporary(TemporaryFile& file) {
    if (file.named) return 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = file.namePrefix + std::to_string(attempt);
        int error = linkIn(file.fd, name);
        if (error == 0) {
            file.name = name;
            file.named = true;
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

void removeStaleTemporaries(const std::string& folder, const std::string& baseName) {
    DIR* entries = opendir(folder.c_str());
    if (!entries) return;
    // What cannot be removed stays; it never stands in the way of a new run.
    while (const dirent* entry = readdir(entries)) {
        long maker = temporaryMaker(entry->d_name, baseName);
        if (maker == 0 || maker == getpid() || isAlive(maker)) continue;
        struct stat info {};
        if (fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
}

}  // namespace pacer
