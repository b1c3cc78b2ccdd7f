// Replacing a file on POSIX systems (see replace_file.h). The temporary has no
// name while it is filled where the file system allows it (O_TMPFILE), so that
// a kill before the last steps leaves nothing behind; it is linked in under a
// temporary name only once whole, to wait for the rename, which the file
// system performs in one step.
#include "platform/output/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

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

// The names of the temporaries this process has made and not yet moved or
// removed, each kept as the system takes it, for removeTemporariesNow to
// remove from a signal handler: it reads a slot only once it is whole.
class NamedTemporaries {
public:
    // The slot that keeps `name`, or -1 when there is no room (the name is
    // then cleared at a later start rather than on a signal).
    int note(const fs::path& name) {
        const std::string& text = name.native();
        if (text.size() >= kLongestName) return -1;
        for (int slot = 0; slot < kSlots; ++slot) {
            int free = kFree;
            if (!slots_[slot].state.compare_exchange_strong(free, kFilling)) continue;
            std::memcpy(slots_[slot].name, text.c_str(), text.size() + 1);
            slots_[slot].state.store(kKept, std::memory_order_release);
            return slot;
        }
        return -1;
    }
    void forget(int slot) {
        if (slot >= 0) slots_[slot].state.store(kFree, std::memory_order_release);
    }
    // Async-signal-safe: atomic loads and unlink only.
    void removeAll() {
        for (auto& slot : slots_)
            if (slot.state.load(std::memory_order_acquire) == kKept) unlink(slot.name);
    }

private:
    static constexpr int kSlots = 8;  // a text shot needs two at once, the delay file one
    static constexpr std::size_t kLongestName = 4096;
    static constexpr int kFree = 0, kFilling = 1, kKept = 2;
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only read lock-free atomics");
    struct Slot {
        std::atomic<int> state{kFree};
        char name[kLongestName];
    };
    Slot slots_[kSlots];
};

NamedTemporaries gNamedTemporaries;

// Holds back the signals that end a program while a temporary gets or loses
// its name and the note of it follows: a signal is delivered as a system call
// returns, which is just where a handler would find a name made and not yet
// noted.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, number);
        pthread_sigmask(SIG_BLOCK, &ending, &former_);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &former_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t former_;
};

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
        EndingSignalsHeld held;
        for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
            name_ = temporaryName(file, getpid(), attempt);
            fd_ = open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) fail(errno);  // no destructor then: a name taken by another stays
        // Noted only once made: a name that turned out to be another's is never removed.
        slot_ = gNamedTemporaries.note(name_);
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) unlink(name_.c_str());
        gNamedTemporaries.forget(slot_);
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
            EndingSignalsHeld held;
            int error = linkIn(fd_, name);
            if (error == 0) {
                name_ = name;
                slot_ = gNamedTemporaries.note(name_);
            } else if (error != EEXIST) {
                fail(error);
            }
        }
        int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) fail(errno);
    }

    void moveIntoPlace() {
        EndingSignalsHeld held;
        if (rename(name_.c_str(), file_.c_str()) != 0) fail(errno);
        name_.clear();
        gNamedTemporaries.forget(std::exchange(slot_, -1));
    }

private:
    fs::path file_;
    int slot_ = -1;  // in gNamedTemporaries, while it has a name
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

}  // namespace

struct PreparedReplacement::State {
    fs::path file;  // the one that gets the content, behind any links
    bool throughLink = false;
    ReplaceRules rules;
    std::optional<Temporary> temporary;
};

PreparedReplacement::PreparedReplacement(std::unique_ptr<State> state) : state_(std::move(state)) {}
PreparedReplacement::PreparedReplacement(PreparedReplacement&&) noexcept = default;
PreparedReplacement& PreparedReplacement::operator=(PreparedReplacement&&) noexcept = default;
PreparedReplacement::~PreparedReplacement() = default;

void removeTemporariesNow() { gNamedTemporaries.removeAll(); }

std::optional<ReplaceFailure> PreparedReplacement::putInPlace() {
    const auto state = std::move(state_);
    if (!state) return ReplaceFailure{Cause::refused, EINVAL};
    try {
        // Whatever took the name meanwhile is refused as it would have been before.
        checkReplaceable(state->file, state->throughLink, state->rules);
        state->temporary->moveIntoPlace();
        if (state->rules.durable) flushFolder(state->file);
    } catch (const ReplaceFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

std::variant<PreparedReplacement, ReplaceFailure> prepareReplacement(const fs::path& path, std::string_view content,
                                                                     const ReplaceRules& rules) {
    try {
        auto state = std::make_unique<PreparedReplacement::State>();
        state->rules = rules;
        state->file = rules.followLinks ? fileBehind(path, state->throughLink) : path;
        auto mode = checkReplaceable(state->file, state->throughLink, rules);
        replace_parts::removeStaleTemporaries(state->file);
        Temporary& temporary = state->temporary.emplace(state->file);
        if (mode && fchmod(temporary.fd(), *mode) != 0) fail(errno);
        temporary.write(content);
        if (rules.durable && fsync(temporary.fd()) != 0) fail(errno);
        temporary.nameAndClose();
        return PreparedReplacement(std::move(state));
    } catch (const ReplaceFailure& failure) {
        return failure;
    }
}

}  // namespace platform
