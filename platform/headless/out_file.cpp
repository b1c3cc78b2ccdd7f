// Output files of a headless run (see out_file.h).
#include "platform/headless/out_file.h"

#include <cerrno>
#include <cstring>

#include "platform/message_text.h"
#include "platform/output/replace_file.h"
#include "platform/system.h"

namespace platform::headless {
namespace {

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

}  // namespace

void writeOutFile(const std::filesystem::path& path, std::string_view content) {
    // The rules for a program's own output: no link and nothing but a regular
    // file under the name, and no need to outlast a power cut.
    auto failure = replaceFile(path, content, ReplaceRules{});
    if (!failure) return;
    switch (failure->cause) {
        case ReplaceFailure::Cause::takenByLink:
            failFor(path, kTakenByLink);
        case ReplaceFailure::Cause::takenByOther:
            failFor(path, kTakenByOther);
        case ReplaceFailure::Cause::diskFull:
        case ReplaceFailure::Cause::refused:
            failFor(path, std::strerror(failure->error));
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
