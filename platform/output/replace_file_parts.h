// What the two systems' replaceFile (replace_file_posix.cpp and
// replace_file_windows.cpp) share: the temporaries' names, and clearing away
// those that ended runs left.
#pragma once

#include <filesystem>

namespace platform::replace_parts {

// The folder that holds `file` ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& file);

// The temporaries for `file` are named "." NAME ".new-" PID "-" N beside it,
// so that a later run can tell whose each one was.
std::filesystem::path temporaryName(const std::filesystem::path& file, long process, int attempt);

// The process that made the temporary called `name` for a file called
// `baseName`; 0 when `name` is no such temporary.
long temporaryMaker(const std::filesystem::path& name, const std::filesystem::path& baseName);

// Removes the temporaries for `file` that runs no longer going on left
// behind. Only regular files of the temporaries' form are touched; what
// cannot be removed stays, and never stands in the way of a new run.
void removeStaleTemporaries(const std::filesystem::path& file);

}  // namespace platform::replace_parts
