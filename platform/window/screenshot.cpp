// Screenshots as indexed PNG files (see screenshot.h), encoded by the one PNG
// encoder of the native builds and written here under a fresh name.
#include "platform/window/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/forms/message_text.h"
#include "platform/output/png_file.h"
#include "platform/system/system.h"

namespace platform {

namespace {

constexpr int kMaxShotNumber = 9999;

std::string shotName(const std::string& directory, const std::string& prefix, int number) {
    // Numbers up to `kMaxShotNumber` fill at most four digits, so they fit with the terminator: 7
    // becomes "0007".
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::string path = directory;
    // An empty directory gets no slash, which would turn a relative name into one at the root;
    // "shots" and "shots/" give the same path.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + prefix + "-" + digits + ".png";
}

// `nameTaken` is kept apart from `failed` because it alone lets saveScreenshot try the next
// number.
enum class WriteResult { written, nameTaken, failed };

std::optional<std::string> encodePng(const IndexedPicture& picture, std::string& error) {
    const PngOptions options{.aspect = PixelAspect{kShotPixelsPerUnitX, kShotPixelsPerUnitY}, .smallest = true};
    return encodeIndexedPng(picture, options, error);
}

WriteResult writeNewFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::FILE* out = createNewFile(path);  // never replaces a file
    if (!out) {
        // Copied at once, since building the message may itself change errno.
        const int cause = errno;
        error = path + ": " + writeFailureText(cause);
        return cause == EEXIST ? WriteResult::nameTaken : WriteResult::failed;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int cause = written ? 0 : errno;
    if (std::fclose(out) != 0 && cause == 0) cause = errno;  // the last buffer is written here
    if (written && cause == 0) return WriteResult::written;
    // EIO stands in when a short write left errno at 0, so that the message still names an error.
    error = path + ": " + writeFailureText(cause != 0 ? cause : EIO);
    // Reached only after this call created the file, so no earlier file is removed; a taken name
    // has returned above.
    std::remove(path.c_str());
    return WriteResult::failed;
}

}  // namespace

bool writeIndexedPng(const std::string& path, const IndexedPicture& picture, std::string& error) {
    auto bytes = encodePng(picture, error);
    // A taken name counts as a failure here, as the caller chose the path.
    return bytes && writeNewFile(path, *bytes, error) == WriteResult::written;
}

std::optional<std::string> saveScreenshot(const Screen& screen, const std::string& directory,
                                          const std::string& prefix, std::string& error) {
    // Encoded once, before any file is created; each name tried gets the same bytes.
    auto bytes = encodePng(screenPicture(screen), error);
    if (!bytes) return std::nullopt;
    for (int number = 1; number <= kMaxShotNumber; ++number) {
        const std::string path = shotName(directory, prefix, number);
        switch (writeNewFile(path, *bytes, error)) {
            case WriteResult::written: return path;
            case WriteResult::failed: return std::nullopt;
            case WriteResult::nameTaken: break;
        }
    }
    // Replaces the message the last taken name left in `error`.
    error = "no free screenshot name left";
    return std::nullopt;
}

}  // namespace platform
