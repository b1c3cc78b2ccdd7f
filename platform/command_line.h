// The command line both programs share: no arguments runs the program;
// --help and --version print to standard output; anything else is refused.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

struct ProgramInfo {
    std::string_view name;     // "rally"
    std::string_view summary;  // one line
    std::string_view help;     // usage text after the summary: keys, files, environment
};

// The exit status to end with at once, or nothing when the program should run.
std::optional<int> handleCommandLine(int argc, char** argv, const ProgramInfo& info);

}  // namespace platform
