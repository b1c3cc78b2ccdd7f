// The lines of `rally --help` that end what it says of the files: which
// folder the game runs in when it is not started from a shell, and where the
// settings file is. Both are the system's choice, so each system has a file of
// its own that says them (start_folder_posix.cpp, start_folder_windows.cpp).
#pragma once

#include <string_view>

namespace rally {

extern const std::string_view kStartFolderHelp;

}  // namespace rally
