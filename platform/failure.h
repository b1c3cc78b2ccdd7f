// The failures a platform operation can raise, with the messages the error
// report shows. Kept apart from platform.h so that the pure helpers (number
// forms, answer parsing, music strings) can raise them without the services.
#pragma once

#include <stdexcept>

namespace platform {

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathFileAccessError = "Path/File access error";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kBadFileMode = "Bad file mode";
inline constexpr const char* kDiskFull = "Disk full";

class PlatformFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
