// Output files of a headless run (see out_file.h).
#include "platform/headless/out_file.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <variant>

#include "platform/forms/message_text.h"
#include "platform/headless/script.h"
#include "platform/headless/shots.h"
#include "platform/output/replace_file.h"
#include "platform/system/system.h"

namespace platform::headless {
namespace {

namespace fs = std::filesystem;

constexpr int kMostLinks = 40;

constexpr const char* kTakenByLink = "the name is taken by a link";
constexpr const char* kTakenByOther = "the name is taken by something that is not a regular file";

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
            failFor(path, kTakenByLink);
        case EntryKind::other:
            failFor(path, kTakenByOther);
        case EntryKind::unknown:
            failFor(path, std::strerror(error));
    }
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Where a write to `path` would land once the links on its way are followed:
// an absolute path without "." and "..", its missing part taken as named.
fs::path landingOf(fs::path path) {
    std::error_code error;
    path = fs::absolute(path, error);
    for (int hop = 0; hop < kMostLinks && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

// Two files that are there are compared as files (device and inode on POSIX
// systems), so that another name of the same file counts; otherwise by where
// a write would land.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code missing;
    bool same = fs::equivalent(a, b, missing);
    return missing ? landingOf(a) == landingOf(b) : same;
}

// The shot whose file is called `name`, if any of the ones `isShot` accepts.
template <typename IsShot>
std::optional<std::string> shotOfFile(std::string_view name, IsShot isShot) {
    for (std::string_view end : kShotFileEnds) {
        if (!name.ends_with(end)) continue;
        std::string_view shot = name.substr(0, name.size() - end.size());
        if (isShot(shot)) return std::string(shot);
    }
    return std::nullopt;
}

// The shot whose file, or the temporary it is written through, has the name
// `name`, or "" for the event log; nothing when no output of the run has it.
std::optional<std::string> outputNamed(std::string_view name, const std::unordered_set<std::string_view>& shotNames) {
    if (name == kLogName) return std::string();
    auto isShot = [&](std::string_view shot) { return shotNames.contains(shot); };
    if (auto file = fileOfTemporary(fs::path(name))) return shotOfFile(file->string(), isShot);
    return shotOfFile(name, isShot);
}

[[noreturn]] void failWith(const fs::path& path, const ReplaceFailure& failure) {
    switch (failure.cause) {
        case ReplaceFailure::Cause::takenByLink:
            failFor(path, kTakenByLink);
        case ReplaceFailure::Cause::takenByOther:
            failFor(path, kTakenByOther);
        case ReplaceFailure::Cause::diskFull:
        case ReplaceFailure::Cause::refused:
            break;
    }
    failFor(path, std::strerror(failure.error));
}

}  // namespace

std::optional<OutputOverFile> outputOverFile(const fs::path& folder,
                                             const std::unordered_set<std::string_view>& shotNames,
                                             const fs::path& kept) {
    // The outputs that are there already, as whatever they are or lead to.
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        auto shot = outputNamed(path.filename().string(), shotNames);
        if (shot && sameFile(path, kept)) return OutputOverFile{path, *shot};
    }
    // An output that would be made where the kept file is, or would be made.
    const fs::path landing = landingOf(kept);
    if (landing.parent_path() != landingOf(folder)) return std::nullopt;
    auto shot = outputNamed(landing.filename().string(), shotNames);
    if (!shot) return std::nullopt;
    return OutputOverFile{folder / landing.filename(), *shot};
}

void removeStaleShotTemporaries(const fs::path& folder, const fs::path& kept) {
    removeStaleTemporaries(folder, [&](const fs::path& temporary, const fs::path& fileName) {
        return shotOfFile(fileName.string(), isShotName) && (kept.empty() || !sameFile(temporary, kept));
    });
}

void writeOutFiles(const std::vector<OutFile>& files) {
    // The rules for a program's own output: no link and nothing but a regular
    // file under the name, and no need to outlast a power cut.
    std::vector<PreparedReplacement> ready;
    for (const OutFile& file : files) {
        auto prepared = prepareReplacement(file.path, file.content, ReplaceRules{});
        if (auto* failure = std::get_if<ReplaceFailure>(&prepared)) failWith(file.path, *failure);
        ready.push_back(std::move(std::get<PreparedReplacement>(prepared)));
    }
    for (std::size_t i = 0; i < ready.size(); ++i) {
        auto failure = ready[i].putInPlace();
        if (!failure) continue;
        for (std::size_t placed = 0; placed < i; ++placed) removeQuietly(files[placed].path);
        failWith(files[i].path, *failure);
    }
}

OutLog::OutLog(std::filesystem::path path) : path_(std::move(path)) {
    checkFree(path_);
    file_ = openLogFile(path_);
    if (!file_) failFor(path_, std::strerror(errno));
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
