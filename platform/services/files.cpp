// Channel 1, the one text file a program has open at a time, and the failures
// of the file operations with the messages the error report shows.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/forms/numbers.h"
#include "platform/services/platform.h"
#include "platform/system/system.h"

namespace platform {

namespace {

// A number whose field, with the blanks before it, does not end within this
// many bytes is a failing read: such a file holds no number but is endless, or
// as good as endless, and reading on would hold the program up for ever.
constexpr std::size_t kLongestRead = 4096;

[[noreturn]] void failFor(int error) {
    if (error == ENOENT) throw PlatformFailure(kFileNotFound);
    throw PlatformFailure(kPathFileAccessError);
}

[[noreturn]] void failWriting(int error) {
    throw PlatformFailure(error == ENOSPC ? kDiskFull : kPathFileAccessError);
}

// A name with a NUL in it would name some other file.
void requirePlainName(const std::string& name) {
    if (name.find('\0') != std::string::npos) throw PlatformFailure(kPathFileAccessError);
}

bool isBlankOrLineEnd(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool endsField(int c) { return c == EOF || c == ',' || c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

void Platform::openForInput(const std::string& name) {
    requirePlainName(name);
    closeAll();
    // Only a regular file: a pipe would block the open or the read until
    // someone writes to it, and a device may never end.
    channel_ = openRegularFile(name);
    if (!channel_) failFor(errno);
    channelForOutput_ = false;
}

void Platform::openForOutput(const std::string& name) {
    requirePlainName(name);
    closeAll();
    channel_ = std::fopen(name.c_str(), "wb");
    if (!channel_) throw PlatformFailure(kPathFileAccessError);
    channelForOutput_ = true;
}

void Platform::requireChannel(bool forOutput) const {
    if (!channel_ || channelForOutput_ != forOutput) throw PlatformFailure(kBadFileMode);
}

double Platform::readNumber() {
    requireChannel(false);
    std::size_t budget = kLongestRead;
    auto next = [&] {
        if (budget-- == 0) throw PlatformFailure(kPathFileAccessError);
        return std::fgetc(channel_);
    };
    int c = next();
    while (isBlankOrLineEnd(c)) c = next();
    if (c == EOF) {
        if (std::ferror(channel_)) throw PlatformFailure(kPathFileAccessError);
        throw PlatformFailure(kInputPastEnd);
    }
    std::string field;
    for (; !endsField(c); c = next()) field += static_cast<char>(c);
    if (std::ferror(channel_)) throw PlatformFailure(kPathFileAccessError);
    std::size_t length = decimalPrefixLength(field);
    if (length == 0) return 0;
    double value = decimalValue(std::string_view(field).substr(0, length));
    if (!std::isfinite(value)) throw PlatformFailure(kOverflow);
    return value;
}

// Flushed at once, so that a full disk shows here rather than at closeAll.
void Platform::writeNumber(double value) {
    requireChannel(true);
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) throw PlatformFailure(kOverflow);
    std::string line = numberText(static_cast<float>(value)) + "\r\n";
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), channel_) != line.size() || std::fflush(channel_) != 0)
        failWriting(errno);
}

// A file without write permission counts as read-only and is not deleted,
// although the directory would allow it.
void Platform::deleteFile(const std::string& name) {
    requirePlainName(name);
    struct stat info {};
    if (int error = entryStatus(name, info)) failFor(error);
    if (S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR) == 0) throw PlatformFailure(kPathFileAccessError);
    if (::unlink(name.c_str()) != 0) failFor(errno);
}

void Platform::closeAll() {
    if (!channel_) return;
    std::FILE* file = std::exchange(channel_, nullptr);
    int error = 0;
    if (channelForOutput_ && std::fflush(file) != 0) error = errno ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
    if (error != 0) failWriting(error);
}

// At the end of the program, where nobody could hear of a failure.
void Platform::closeChannel() {
    if (channel_) std::fclose(std::exchange(channel_, nullptr));
}

}  // namespace platform
