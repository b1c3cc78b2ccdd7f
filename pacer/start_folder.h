// The lines of `pacer --help` that say which folder the tool runs in when it
// is not started from a shell, which is where it stores the delay file. That
// folder is the system's choice, so each system has a file of its own that
// says it (start_folder_posix.cpp, start_folder_windows.cpp).
#pragma once

#include <string_view>

namespace pacer {

extern const std::string_view kStartFolderHelp;

}  // namespace pacer
