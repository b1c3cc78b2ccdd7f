// The command line both programs share: no arguments runs the program;
// -h or --help and --version print to standard output; a program may add options
// of its own; anything else is refused.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"

namespace platform {

// A program's own options. Given an argument and the one after it (nullptr when
// there is none), says how many it used: 0 when the argument is not one of its
// options, 1 or 2 when it is; it fills `error` when the option's value is wrong.
using OptionTaker = std::function<int(std::string_view argument, const char* next, std::string& error)>;

// The exit status to end with at once, or nothing when the program should run.
// `arguments` begin with the program's name, as argv does
// (platform::commandLineArguments).
std::optional<int> handleCommandLine(const std::vector<std::string>& arguments, const ProgramInfo& info,
                                     const OptionTaker& takeOption = {});
std::optional<int> handleCommandLine(int argc, char** argv, const ProgramInfo& info,
                                     const OptionTaker& takeOption = {});

// An option's whole number from `lowest` to `highest` (neither negative):
// digits only, no sign or space, and no more of them than `highest` has.
std::optional<int> readBoundedWhole(std::string_view text, int lowest, int highest);

}  // namespace platform
